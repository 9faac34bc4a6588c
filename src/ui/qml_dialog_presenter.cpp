/*
 * Turns requests for dialogs into signals for the view and suspends the asker until the answer
 * arrives. A question takes a number from newRequest(), which keeps a Completer in _pending; the
 * view hands the number back to answer(), which completes it, and the asker reads the QVariant by
 * its type. The message bar has no number and is tracked by _barShown and _barClosed. The dialogs
 * for saving and opening files bypass the view and use QFileDialog.
 */
#include "ui/qml_dialog_presenter.h"

#include "navigation/dialog_util.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {
QString kindName(DialogPresenter::MessageBarKind kind) {
    switch (kind) {
    case DialogPresenter::MessageBarKind::Success: return QStringLiteral("success");
    case DialogPresenter::MessageBarKind::Error: return QStringLiteral("error");
    case DialogPresenter::MessageBarKind::Info: break;
    }
    return QStringLiteral("info");
}

QString keyboardName(DialogPresenter::KeyboardType keyboard) {
    switch (keyboard) {
    case DialogPresenter::KeyboardType::Number: return QStringLiteral("number");
    case DialogPresenter::KeyboardType::Decimal: return QStringLiteral("decimal");
    case DialogPresenter::KeyboardType::Text: break;
    }
    return QStringLiteral("text");
}
} // namespace

QmlDialogPresenter::QmlDialogPresenter(QObject *parent) : QObject(parent) {}

QmlDialogPresenter::~QmlDialogPresenter() {
    // Another presenter may have been attached since, and that one must stay.
    if (DialogUtil::presenter() == this) DialogUtil::setPresenter(nullptr);
    // Questions still open answer as closed; their askers resume later, once
    // this presenter is gone, so they must not touch it.
    for (Completer<QVariant> pending : std::as_const(_pending))
        pending.complete(QVariant());
    if (_barClosed) _barClosed->complete();
}

void QmlDialogPresenter::attach() { DialogUtil::setPresenter(this); }

// Numbers start at 1 and rise by one. The copy in _pending and the one returned share their
// completion, so completing the first resumes whoever awaits the second. The entry exists before
// the caller emits its signal, so an answer given during the signal finds it.
QmlDialogPresenter::Request QmlDialogPresenter::newRequest() {
    const Request asked{++_lastRequest, {}};
    _pending.insert(asked.id, asked.answered);
    return asked;
}

QCoro::Task<void> QmlDialogPresenter::closeMessageBar() {
    if (!_barShown) co_return;
    // Callers that overlap share one completer and all resume when the bar closes. It is made
    // before the signal, so that a view closing the bar at once finds it.
    if (!_barClosed) _barClosed = Completer<void>();
    // A copy is awaited because messageBarClosed() empties the member.
    const Completer<void> closed = *_barClosed;
    Q_EMIT closeMessageBarRequested();
    co_await closed.future();
}

void QmlDialogPresenter::messageBarClosed() {
    _barShown = false;
    // The member is emptied before completing, so that the next closeMessageBar() makes a new
    // completer and does not await a finished one.
    if (_barClosed) std::exchange(_barClosed, std::nullopt)->complete();
}

// Finishes as soon as the signal is sent; it does not wait for the bar to disappear.
QCoro::Task<void> QmlDialogPresenter::showMessageBar(MessageBar bar) {
    _barShown = true;
    Q_EMIT messageBarRequested(kindName(bar.kind), bar.title, bar.message, int(bar.duration.count()));
    co_return;
}

void QmlDialogPresenter::closeAll() {
    if (_barShown) Q_EMIT closeMessageBarRequested();
    // The questions answer as dismissed now; the dialogs' own answers, as
    // they close, find nothing left to answer.
    const auto pending = std::exchange(_pending, {});
    // An add already running holds its own copy of the action and carries on.
    _addActions.clear();
    Q_EMIT closeAllRequested();
    for (Completer<QVariant> question : pending)
        question.complete(QVariant());
}

// The first answer to a number counts. The entry is removed before the completion, so a second
// answer, or one for an unknown number, is ignored.
void QmlDialogPresenter::answer(int request, const QVariant &value) {
    const auto found = _pending.find(request);
    if (found == _pending.end()) return;
    Completer<QVariant> pending = found.value();
    _pending.erase(found);
    _addActions.remove(request);
    pending.complete(value);
}

QCoro::Task<bool> QmlDialogPresenter::showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                                        QString cancelButtonText) {
    const Request asked = newRequest();
    Q_EMIT confirmRequested(asked.id, title, message, confirmButtonText, cancelButtonText);
    const QVariant value = co_await asked.answered.future();
    // Only a boolean true confirms. The type is checked first because toBool() would also turn
    // other values, such as the number 1, into true.
    co_return value.typeId() == QMetaType::Bool &&value.toBool();
}

QCoro::Task<void> QmlDialogPresenter::showInfoDialog(QString title, QString message) {
    const Request asked = newRequest();
    Q_EMIT infoRequested(asked.id, title, message);
    co_await asked.answered.future();
}

QCoro::Task<std::optional<QString>> QmlDialogPresenter::showTextInputDialog(TextInput input) {
    const Request asked = newRequest();
    Q_EMIT textInputRequested(asked.id, input.title, input.hintText.value_or(QString()), input.initialValue,
                              keyboardName(input.keyboardType));
    const QVariant value = co_await asked.answered.future();
    // An empty text is an answer like any other; only a value that is not a string means
    // cancelled.
    if (value.typeId() != QMetaType::QString) co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<DialogPresenter::SingleChoiceAnswer>
QmlDialogPresenter::showSingleChoiceDialog(QString title, QString message, QStringList labels, bool showOk) {
    const Request asked = newRequest();
    Q_EMIT singleChoiceRequested(asked.id, title, message, labels, showOk);
    // A row's index, or true for OK.
    const QVariant value = co_await asked.answered.future();
    // Booleans must be sorted out first: toInt() converts true to 1, and OK would be taken for the
    // second row. So true gives no index with OK set, and 2 gives index 2.
    if (value.typeId() == QMetaType::Bool) co_return SingleChoiceAnswer{std::nullopt, value.toBool()};
    bool isNumber = false;
    const int index = value.toInt(&isNumber);
    if (!value.isValid() || value.isNull() || !isNumber) co_return SingleChoiceAnswer{};
    co_return SingleChoiceAnswer{index, false};
}

QCoro::Task<std::optional<int>> QmlDialogPresenter::showPingDialog(QString title, QList<PingRow> rows,
                                                                   int selectedSize) {
    const Request asked = newRequest();
    QVariantList rowList;
    for (const PingRow &row : rows) {
        rowList.append(QVariantMap{{QStringLiteral("size"), row.size},
                                   {QStringLiteral("title"), row.title},
                                   {QStringLiteral("subtitle"), row.subtitle}});
    }
    Q_EMIT pingRequested(asked.id, title, rowList, selectedSize);
    const QVariant value = co_await asked.answered.future();
    bool isNumber = false;
    const int size = value.toInt(&isNumber);
    // A dismissed dialog would read as size 0 from toInt() alone, so null and non-numbers are told
    // apart here.
    if (!value.isValid() || value.isNull() || !isNumber) co_return std::nullopt;
    co_return size;
}

QCoro::Task<DialogPresenter::AddContactOutcome> QmlDialogPresenter::showAddContactDialog(AddContact contact,
                                                                                         AddContactAction add) {
    const Request asked = newRequest();
    // Stored before the signal, so that the add button finds its action from the moment the dialog
    // shows.
    _addActions.insert(asked.id, std::move(add));
    Q_EMIT addContactRequested(asked.id, contact.name, contact.shortPublicKey, contact.type);
    // "added", "edit", or null when dismissed.
    const QVariant value = co_await asked.answered.future();
    const QString outcome = value.toString();
    if (outcome == QLatin1String("added")) co_return AddContactOutcome::Added;
    if (outcome == QLatin1String("edit")) co_return AddContactOutcome::Edit;
    co_return AddContactOutcome::Closed;
}

void QmlDialogPresenter::addContactPressed(int request) { _tasks.start(runAddContact(request)); }

// Runs the add action of an open dialog and reports the outcome to the view. It does not answer
// the question: the request stays pending until the view calls answer(), so after a failed add the
// user can try again or dismiss.
OwnedTask<void> QmlDialogPresenter::runAddContact(int request) {
    const auto found = _addActions.constFind(request);
    // A second press while the first still runs adds nothing twice.
    if (found == _addActions.constEnd() || _adding.contains(request)) co_return;
    // A copy, because answer() or closeAll() may remove the entry while the action is suspended.
    const AddContactAction add = found.value();
    _adding.insert(request);
    const bool added = co_await add();
    _adding.remove(request);
    Q_EMIT addContactFinished(request, added);
}

QCoro::Task<std::optional<QString>> QmlDialogPresenter::pickImageFile() {
    const Request asked = newRequest();
    Q_EMIT imagePickRequested(asked.id);
    // The chosen file's URL.
    const QUrl file = (co_await asked.answered.future()).toUrl();
    // A null answer converts to an empty URL, which is not a local file either, so cancelling also
    // ends here.
    if (!file.isLocalFile()) co_return std::nullopt;
    co_return file.toLocalFile();
}

namespace {
// Shows the file dialog as the window's modal dialog and answers the file
// chosen, or none when it is cancelled.
QCoro::Task<std::optional<QString>> chooseFile(QFileDialog *dialog) {
    // The dialog has no parent window, so it blocks input to all windows of the application while
    // it is open.
    dialog->setWindowModality(Qt::ApplicationModal);
    Completer<int> finished;
    QObject::connect(dialog, &QDialog::finished, dialog, [finished](int result) mutable { finished.complete(result); });
    // open() returns at once, unlike exec(), and the coroutine waits for the finished signal,
    // which comes for both accepting and cancelling.
    dialog->open();
    const int result = co_await finished.future();
    const QStringList chosen = dialog->selectedFiles();
    // The result is checked as well as the list, since a cancelled dialog may still report a
    // selection.
    if (result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
    co_return chosen.constFirst();
}
} // namespace

QCoro::Task<std::optional<QString>> QmlDialogPresenter::pickSaveFile(QString suggestedName) {
    // Only a name is offered: any folder part of it is dropped.
    const QString name = QFileInfo(suggestedName).fileName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Creates the documents folder when it is absent, so that the dialog can start in it.
    QDir().mkpath(documents);
    // Deleted through the event loop: this coroutine may resume inside the dialog's own finished
    // signal, where deleting it directly would destroy the sender.
    const std::unique_ptr<QFileDialog, QScopedPointerDeleteLater> dialog(
        new QFileDialog(nullptr, QString(), QDir(documents).filePath(name)));
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a new file needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    co_return co_await chooseFile(dialog.get());
}

QCoro::Task<std::optional<QString>> QmlDialogPresenter::pickOpenFile(QStringList nameFilters) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::unique_ptr<QFileDialog, QScopedPointerDeleteLater> dialog(
        new QFileDialog(nullptr, QString(), documents));
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters);
    // Awaited here so that this frame keeps the dialog alive until chooseFile() has read the
    // selection.
    co_return co_await chooseFile(dialog.get());
}
