#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records every Qt warning (QML warnings among them) while it exists, and
// still prints it.
class WarningCapture {
public:
    WarningCapture();
    ~WarningCapture();
    WarningCapture(const WarningCapture &) = delete;
    WarningCapture &operator=(const WarningCapture &) = delete;

    const QStringList &warnings() const;
    bool isEmpty() const { return warnings().isEmpty(); }
    std::string text() const { return warnings().join(u'\n').toStdString(); }

private:
    QtMessageHandler _previous;
};
