#pragma once

// A name filter of the file dialog that also lists the files the user may run. A name filter cannot say
// "executable", and programs and scripts here seldom carry the extensions a filter names; so while the
// filter is chosen, the dialog's list also shows every file with execute permission for the user. The
// filter's caption and patterns stay as they are; the other filters work as before.

#include <QString>

class QFileDialog;

// Makes `filter` (one of the dialog's name filters, as given to it) list runnable files as well. Call it
// after the name filters are set, before the dialog is shown.
void listRunnableFilesUnder(QFileDialog& dialog, const QString& filter);
