#pragma once

#include "database/rows/quick_message.h"
#include "database/watched_query.h"
#include "utils/hardware_keyboard_shift_enter_focus_node.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"
#include "widgets/keyed_row_list_model.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class Database;

// The input area at the bottom of a conversation: the text with its cursor,
// the UTF-8 byte counter against the budget, the attach menu and the pieces
// it appends, the @-mention suggestions, and the favourite quick messages.
//
// The conversation screen owns the budget, the sending and the send action:
// it sets maxBytes, reads `text`, and listens to sendRequested() (the send
// button and Enter) and edited() (every change, typed or made here).
//
// The field's own limit is maxBytes user-perceived characters (grapheme
// clusters), independent of the byte budget: a typed change that goes beyond
// it is cut to it, or refused when the text was already full. Changes made
// here (pieces, mentions, quick messages, line breaks) are not cut; the
// counter turns red and the screen refuses to send an over-long text.
class MessageComposerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Where the field's cursor is (in UTF-16 units); -1 when it has none.
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int maxBytes READ maxBytes WRITE setMaxBytes NOTIFY maxBytesChanged)
    Q_PROPERTY(bool isMentionsEnabled READ isMentionsEnabled WRITE setMentionsEnabled NOTIFY mentionsChanged)
    Q_PROPERTY(QStringList mentionNames READ mentionNames WRITE setMentionNames NOTIFY mentionsChanged)
    // "<bytes>/<maxBytes>", red while the bytes exceed the budget.
    Q_PROPERTY(QString counterText READ counterText NOTIFY textChanged)
    Q_PROPERTY(bool isOverBudget READ isOverBudget NOTIFY textChanged)
    Q_PROPERTY(QStringList mentionSuggestions READ mentionSuggestions NOTIFY mentionSuggestionsChanged)
    // The favourite quick messages, in the user's order (role "text").
    Q_PROPERTY(QAbstractItemModel *favourites READ favourites CONSTANT)
    Q_PROPERTY(bool hasFavourites READ hasFavourites NOTIFY hasFavouritesChanged)
    // The attach menu, one map per entry: "action" (its catalogue key), "icon", "title".
    Q_PROPERTY(QVariantList attachMenu READ attachMenu CONSTANT)
public:
    static constexpr std::chrono::milliseconds selfInfoTimeout{3000};

    explicit MessageComposerState(QObject *parent = nullptr);
    ~MessageComposerState() override;

    // The composer is shown: focuses the field when the preference asks for
    // it, and follows the quick messages of the current database.
    Q_INVOKABLE void start();

    QString text() const { return _text; }
    // Sets the text as the screen gives it (a draft): not cut, cursor at the end.
    void setText(const QString &text);
    int cursorPosition() const { return _cursorPosition; }
    void setCursorPosition(int position);
    int maxBytes() const { return _maxBytes; }
    void setMaxBytes(int maxBytes);
    bool isMentionsEnabled() const { return _mentionsEnabled; }
    void setMentionsEnabled(bool enabled);
    QStringList mentionNames() const { return _mentionNames; }
    void setMentionNames(const QStringList &names);

    int byteCount() const;
    // maxBytes minus the UTF-8 length of the text; negative when over budget.
    int getRemainingBytes() const { return _maxBytes - byteCount(); }
    QString counterText() const;
    bool isOverBudget() const { return getRemainingBytes() < 0; }
    QStringList mentionSuggestions() const { return _suggestions; }
    QAbstractItemModel *favourites() { return &_favourites; }
    bool hasFavourites() const { return _favourites.rowCount() > 0; }
    QVariantList attachMenu() const;

    // The field's text after the user edited it, and its cursor.
    Q_INVOKABLE void fieldEdited(const QString &text, int cursorPosition);
    // A key press in the field, with its selection: true when it was handled
    // here (Enter sends, Shift+Enter breaks the line), false to let the field
    // have it.
    Q_INVOKABLE bool handleKeyPress(int key, int modifiers, bool isAutoRepeat, int selectionStart, int selectionEnd);

    // Appends one piece to the end of the text, with a blank before it when
    // the text is not empty; refused with "Message too long" when it does not
    // fit the remaining bytes.
    void attachContact(const QByteArray &publicKey, int type, const QString &name);
    Q_INVOKABLE void attachPosition(double latitude, double longitude);
    void attachChannel(const QString &name, const QString &regionScopeName, const QByteArray &secret);

    // An entry of the attach menu, by its action.
    Q_INVOKABLE void attach(const QString &action);
    // The text becomes the quick message's.
    Q_INVOKABLE void onQuickMessageSelected(const QString &text);
    Q_INVOKABLE void selectFavourite(int row);
    // The first chip: the quick messages screen, whose choice becomes the text.
    Q_INVOKABLE void openQuickMessages();
    // Replaces the "@" before the cursor and what follows it up to the
    // cursor by "@[name] ", with the cursor after the blank.
    Q_INVOKABLE void chooseMention(const QString &name);

    // Number of the composer's tasks still running (tests).
    int runningTasks() const { return _tasks.runningTasks(); }
    // How long the radio is given to report its own position (tests shorten it).
    void setSelfInfoTimeout(std::chrono::milliseconds timeout) { _selfInfoTimeout = timeout; }

    // The number of user-perceived characters of `text`.
    static int graphemeCount(const QString &text);
    // `text` cut after `count` user-perceived characters.
    static QString leftGraphemes(const QString &text, int count);

Q_SIGNALS:
    void textChanged();
    void cursorPositionChanged();
    void maxBytesChanged();
    void mentionsChanged();
    void mentionSuggestionsChanged();
    void hasFavouritesChanged();
    // The text or cursor was set here: the field takes both.
    void textSet();
    // The text changed, typed or set here.
    void edited();
    // Enter was pressed.
    void sendRequested();
    // The field should take the keyboard focus.
    void focusRequested();

private:
    void replaceText(const QString &text, int cursorPosition);
    void updateSuggestions();
    void appendPiece(const QString &piece);
    void showFavourites(const QList<QuickMessage> &quickMessages);
    OwnedTask<void> attachOwnPosition();
    OwnedTask<void> pickChannel();
    OwnedTask<void> pickContact();
    OwnedTask<void> pickPosition();
    OwnedTask<void> pickQuickMessage();

    QString _text;
    int _cursorPosition = -1;
    int _maxBytes = 150;
    bool _mentionsEnabled = false;
    QStringList _mentionNames;
    QStringList _suggestions;
    KeyedRowListModel _favourites{{QByteArrayLiteral("text")}};
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<QuickMessage>>> _quickMessages;
    std::chrono::milliseconds _selfInfoTimeout = selfInfoTimeout;
    // The selection of the key press being handled.
    int _keySelectionStart = 0;
    int _keySelectionEnd = 0;
    HardwareKeyboardShiftEnterFocusNode _focusNode;
    TaskOwner _tasks;
};
