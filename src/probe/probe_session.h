#pragma once

#include "event_emitter.h"
#include "navigation/dialog_presenter.h"

#include <nlohmann/json.hpp>

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Connection;
class Database;
class TCPConnection;

// What the commands that drive a radio over TCP have in common.

// "HOST:PORT" split in two, or none when the host is missing or the port is not 1 to 65535.
struct ProbeAddress {
    QString host;
    quint16 port = 0;
};
std::optional<ProbeAddress> parseProbeAddress(const QString &text);

// Prints each message bar as {"dialog": {"kind", "title", "message"}} and answers every question no;
// with `printQuestions` the questions and information dialogs are printed too.
class PrintingDialogPresenter : public DialogPresenter {
public:
    explicit PrintingDialogPresenter(bool printQuestions = false) : _printQuestions(printQuestions) {}
    QCoro::Task<void> showMessageBar(MessageBar bar) override;
    QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString, QString) override;
    QCoro::Task<void> showInfoDialog(QString title, QString message) override;

private:
    bool _printQuestions;
};

// Opens the link; a failure is printed as {"error": …} and answers false.
QCoro::Task<bool> openProbeLink(TCPConnection &connection);

// Runs the connect sequence without printing its steps and answers the radio's database; when the
// radio is not identified, prints {"error": …}, lets the connection go and answers none.
QCoro::Task<std::shared_ptr<Database>> identifyQuietly(TCPConnection &connection);

// Opens the link to HOST:PORT, identifies the radio quietly and runs `body`
// with the link and the radio's store; then lets the link go and closes the
// store. A link that does not open or a radio not identified is printed as
// {"error": …} and `body` does not run.
using IdentifiedRadioBody = std::function<QCoro::Task<void>(TCPConnection &connection, std::shared_ptr<Database>)>;
QCoro::Task<void> withIdentifiedRadio(QString host, quint16 port, IdentifiedRadioBody body);

// Prints each frame sent to the radio as {"frame": hex} until the listener
// is removed (connection.off("tx", …)).
EventListenerHandle printSentFrames(Connection &connection);

// Waits, with the event loop running, until `done` holds.
QCoro::Task<void> waitFor(std::function<bool()> done);

// A stored row as JSON, its absent optional fields left out.
nlohmann::json storedRowJson(const QJsonObject &row);

// Makes `dataDirectory` the app's data folder (databases and settings), then runs `body` with the
// event loop until it ends.
int runWithDataDirectory(const QString &dataDirectory, const std::function<QCoro::Task<void>()> &body);
