// Tessavane: the program's start.
#include "app/Application.h"
#include "app/MainForms.h"

int main(int argc, char* argv[]) {
    TApplication App(argc, argv);
    TMainForm Form;
    Form.show();
    return App.exec();
}
