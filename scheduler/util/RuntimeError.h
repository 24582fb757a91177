#pragma once

#include <QString>

#include <exception>

// A failure as the error trap reports it: a classic run-time error number and its description
// (13 type mismatch, 9 subscript out of range, 6 overflow, 53 file not found, 75 path/file access
// error, 7 out of memory, 32755 cancelled common dialog, ...).
class RuntimeError : public std::exception
{
public:
    RuntimeError(int number, QString description);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

    // The classic description of an error number ("Type mismatch" for 13, ...); a generic text for others.
    static QString standardDescription(int number);

    // The error currently in flight as a RuntimeError: standard library exceptions map to the nearest number.
    static RuntimeError fromCurrentException();

private:
    int number_;
    QString description_;
    QByteArray what_;
};
