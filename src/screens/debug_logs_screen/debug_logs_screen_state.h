#pragma once

#include "navigation/screen_registry.h"
#include "screens/developer/debug_logs_screen.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <deque>

// The in-memory debug log, live: its lines as rows keyed by line number, so
// that new lines are inserted at the end and the oldest removed at the top,
// never a reset. The state keeps no copy of the log (the logger would then
// copy its list on its next line): a change marks it out of date, and once
// per turn of the event loop it reads the logger's lines. Copy and save give
// the log as it stands.
class DebugLogsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY linesChanged)
    // The width of the widest line in lineFont.
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY linesChanged)
    Q_PROPERTY(QFont lineFont READ lineFont CONSTANT)
public:
    using Screen = DebugLogsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Shows the logger's lines and follows them from now on.
    explicit DebugLogsScreenState(Args args, QObject *parent = nullptr);
    ~DebugLogsScreenState() override;

    // Puts the lines, joined with line feeds, on the clipboard.
    Q_INVOKABLE void copyLog();
    // Writes the lines, joined with line feeds, as UTF-8 to a file the user
    // picks ("trellune_log_<local time>.txt"), readable by the user only.
    Q_INVOKABLE void saveLogs();
    // Asks, then clears the logger.
    Q_INVOKABLE void clearLogs();

    QAbstractItemModel *lines() { return &_lines; }
    const KeyedRowListModel &lineModel() const { return _lines; }
    bool isEmpty() const { return _lines.rowCount() == 0; }
    qreal contentWidth() const { return _contentWidth; }
    QFont lineFont() const { return _font; }

Q_SIGNALS:
    void linesChanged();

private:
    void markOutOfDate();
    void readLines();
    static QByteArray logText();

    KeyedRowListModel _lines;
    QFont _font;
    // The width of each row's line, in row order.
    std::deque<qreal> _widths;
    qreal _contentWidth = 0;
    bool _outOfDate = false;
};
