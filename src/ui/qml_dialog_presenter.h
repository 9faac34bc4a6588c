#pragma once

#include "navigation/dialog_presenter.h"
#include "utils/completer.h"
#include "utils/task_owner.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The root view's dialog presenter. Each request goes to the view as a signal
// with a request number; the view answers through the matching invokable.
class QmlDialogPresenter : public QObject, public DialogPresenter {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit QmlDialogPresenter(QObject *parent = nullptr);
    ~QmlDialogPresenter() override;

    // Makes this DialogUtil's presenter: the window is shown.
    Q_INVOKABLE void attach();

    QCoro::Task<void> closeMessageBar() override;
    QCoro::Task<void> showMessageBar(MessageBar bar) override;
    void closeAll() override;
    QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                        QString cancelButtonText) override;
    QCoro::Task<void> showInfoDialog(QString title, QString message) override;
    QCoro::Task<std::optional<QString>> showTextInputDialog(TextInput input) override;
    QCoro::Task<SingleChoiceAnswer> showSingleChoiceDialog(QString title, QString message, QStringList labels,
                                                           bool showOk) override;
    QCoro::Task<std::optional<int>> showPingDialog(QString title, QList<PingRow> rows, int selectedSize) override;
    QCoro::Task<AddContactOutcome> showAddContactDialog(AddContact contact, AddContactAction add) override;
    QCoro::Task<std::optional<QString>> pickImageFile() override;
    // The desktop's own save dialog where it has one, else Qt's: unlike the
    // Qt Quick one here it offers a name that does not exist yet and asks
    // before it replaces a file.
    QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedName) override;
    // Qt's file dialog, like the save dialog, starting in the documents folder.
    QCoro::Task<std::optional<QString>> pickOpenFile(QStringList nameFilters) override;

    // Answers from the view. A null value means cancelled or closed.
    Q_INVOKABLE void messageBarClosed();
    Q_INVOKABLE void answer(int request, const QVariant &value);
    // The add-contact dialog's add button; addContactFinished follows.
    Q_INVOKABLE void addContactPressed(int request);

Q_SIGNALS:
    // kind: "success", "error" or "info".
    void messageBarRequested(const QString &kind, const QString &title, const QString &message, int durationMs);
    void closeMessageBarRequested();
    // Every open dialog closes; its answer no longer counts.
    void closeAllRequested();
    void confirmRequested(int request, const QString &title, const QString &message, const QString &confirmText,
                          const QString &cancelText);
    void infoRequested(int request, const QString &title, const QString &message);
    // keyboard: "text", "number" or "decimal".
    void textInputRequested(int request, const QString &title, const QString &hintText, const QString &initialValue,
                            const QString &keyboard);
    void singleChoiceRequested(int request, const QString &title, const QString &message, const QStringList &labels,
                               bool showOk);
    // rows: a list of {size, title, subtitle}.
    void pingRequested(int request, const QString &title, const QVariantList &rows, int selectedSize);
    void addContactRequested(int request, const QString &name, const QString &shortPublicKey, int type);
    // The add button's outcome: true closes the dialog.
    void addContactFinished(int request, bool added);
    void imagePickRequested(int request);

private:
    // A request number for the view, and what its answer completes.
    struct Request {
        int id;
        Completer<QVariant> answered;
    };
    Request newRequest();
    OwnedTask<void> runAddContact(int request);

    int _lastRequest = 0;
    bool _barShown = false;
    std::optional<Completer<void>> _barClosed;
    QHash<int, Completer<QVariant>> _pending;
    QHash<int, AddContactAction> _addActions;
    QSet<int> _adding; // add-contact requests whose add runs
    TaskOwner _tasks;
};
