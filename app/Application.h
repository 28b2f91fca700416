// TApplication: the program's application object. An error that reaches the
// event loop is shown in a message box instead of ending the program.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;

private:
    void ShowError(const QString& Message);
};
