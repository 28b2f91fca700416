// The window's test fixtures: a main window with a label that counts its
// rebuilds and errors collected instead of shown, and the same with a
// temporary folder for files.
#pragma once

#include "../controls/ControlFixtures.h"

#include "app/CanvasView.h"
#include "app/MainForms.h"
#include "app/PreviewDrawer.h"
#include "ui_MainForms.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class MainWindow : public testing::Test {
protected:
    MainWindow()
        : Form(nullptr,
               [this] {
                   auto Made = std::make_unique<TCountingLabel>();
                   Label = Made.get();
                   return Made;
               }),
          Ui(Form.Controls()) {
        Form.ReportError = [this](const QString& Message) { Errors << Message; };
    }

    // Shows the window and waits for its canvas, as a user would first see it.
    void Show() {
        Form.show();
        Settle();
    }
    // Handles what waits (typed keys are drawn once handled, nudges once
    // they rest), then waits
    // until the canvas shows the newest design, or says why it cannot.
    void Settle() {
        QApplication::processEvents();
        // Nudges are drawn whole once the keys rest.
        if (Form.LayerDrag().Resting()) {
            QSignalSpy Rested(&Form.LayerDrag(), &TLayerDrag::Rested);
            ASSERT_TRUE(Rested.wait(60000)) << "the nudges never rested";
            QApplication::processEvents();
        }
        if (Form.Drawer().Settled())
            return;
        QSignalSpy Answered(&Form.Drawer(), &TPreviewDrawer::Answered);
        ASSERT_TRUE(Answered.wait(60000)) << "the canvas was never drawn";
        QApplication::processEvents(); // the canvas repaints
    }
    // What the canvas shows, at its own scale.
    QImage Shown() const { return Form.Canvas().Picture(); }
    uint64_t Requests() const { return Form.Drawer().Requests(); }
    TTextEffect& Effect() { return Label->Effect().FontEffect(); }

    TCountingLabel* Label = nullptr;
    TMainForm Form;
    Ui::TMainForm& Ui;
    QStringList Errors;
};

class WindowFiles : public MainWindow {
protected:
    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    std::string ReadBytes(const QString& Name) const {
        QFile File(Name);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return File.readAll().toStdString();
    }
    void WriteBytes(const QString& Name, const std::string& Bytes) const {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes.data(), qint64(Bytes.size()));
    }
    QTemporaryDir Dir;
};
