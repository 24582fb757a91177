#pragma once

// A stand-in for Scriptel's main window for the benchmarks of its tools: an editing area in a window that
// is never shown, and a Save that does nothing.

#include "DocumentHost.h"

#include <QPlainTextEdit>
#include <QWidget>

class BenchHost : public DocumentHost
{
public:
    BenchHost() { area = new QPlainTextEdit(&window); }
    QPlainTextEdit* editingArea() override { return area; }
    void saveDocument() override {}
    QString documentPath() const override { return QStringLiteral("page.htm"); }
    QWidget* hostWindow() override { return &window; }

    QWidget window;
    QPlainTextEdit* area;
};
