#pragma once

#include "database/rows/channel.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/screen_registry.h"
#include "screens/conversation/conversation_screen_state.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ChannelMessageSendObserver;

// The conversation of one channel: on top of what every conversation has,
// the channel's row and menu, the senders' names for mentions, the message
// actions on senders, and sending (through ChannelMessageSender) under the
// channel's flood scope with the scope line, popup and region selector.
class ChannelMessagesScreenState : public ConversationScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The channel row: its name, scope and settings as the store holds them now.
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(qint64 channelIdx READ channelIdx NOTIFY channelChanged)
    Q_PROPERTY(QString channelSecretHex READ channelSecretHex NOTIFY channelChanged)
    // The channel kind's icon ("sensors", "tag" or "lock").
    Q_PROPERTY(QString channelIcon READ channelIcon NOTIFY channelChanged)
    Q_PROPERTY(QString notificationSettingText READ notificationSettingText NOTIFY channelChanged)
    // "Region: <name>" or "Channel Messages".
    Q_PROPERTY(QString scopeLine READ scopeLine NOTIFY scopeChanged)
    Q_PROPERTY(bool showsRegionLine READ showsRegionLine NOTIFY scopeChanged)
    Q_PROPERTY(bool showsRegionBanner READ showsRegionBanner NOTIFY scopeChanged)
    // The retention chip's text; empty when the channel keeps every message.
    Q_PROPERTY(QString retentionText READ retentionText NOTIFY channelChanged)
    // The messages have the roles of ChannelMessageListModel; none until the channel is found.
    Q_PROPERTY(bool showHops READ showHops NOTIFY preferencesChanged)
    Q_PROPERTY(bool showPathHashSizes READ showPathHashSizes NOTIFY preferencesChanged)
    Q_PROPERTY(bool showRegionScopes READ showRegionScopes NOTIFY preferencesChanged)
    // Sending.
    Q_PROPERTY(QStringList mentionNames READ mentionNames NOTIFY mentionNamesChanged)
    // The menu's region scope entry shows only while the region selector exists.
    Q_PROPERTY(bool regionSelectorShown READ isRegionSelectorShown CONSTANT)
public:
    using Screen = ChannelMessagesScreen;
    using Args = ChannelMessagesScreen::Args;
    using Result = void;
    static const ScreenRegistration &registration;

    // Opens the channel in slot `args.channelIdx` of the current database;
    // the screen stays empty when there is none or no such channel.
    explicit ChannelMessagesScreenState(Args args, QObject *parent = nullptr);
    ~ChannelMessagesScreenState() override;

    Q_INVOKABLE void dismissRegionBanner();

    // Message actions, by message id.
    Q_INVOKABLE void retryMessage(qint64 messageId);
    Q_INVOKABLE void blockSender(qint64 messageId);
    Q_INVOKABLE void mention(const QString &senderName);
    Q_INVOKABLE void openHeardRepeats(qint64 messageId);
    Q_INVOKABLE void openHeardVia(qint64 messageId, const QString &senderName);

    // The menu.
    Q_INVOKABLE void openShare();
    Q_INVOKABLE void openNotificationSettings();
    Q_INVOKABLE void openRetentionSettings();
    Q_INVOKABLE void openChannelSettings();

    // Sending and the flood scope.
    void sendTextMessage(bool clearComposer, const QString &text) override;
    int getMessageTextMaxLength() const;
    int maxMessageBytes() const override { return getMessageTextMaxLength(); }
    static int getSenderNameLength();
    Q_INVOKABLE void selectRegionScope();
    // Reads the region keys and answers with scopePopupReady.
    Q_INVOKABLE void openScopePopup();
    // Applies entry `index` of the last scopePopupReady.
    Q_INVOKABLE void chooseScopeEntry(int index);

    QString channelName() const { return _channel ? _channel->name : QString(); }
    qint64 channelIdx() const { return _channel ? _channel->channelIdx : -1; }
    QString channelSecretHex() const;
    QString channelIcon() const;
    QString notificationSettingText() const;
    QString scopeLine() const;
    bool showsRegionLine() const;
    bool showsRegionBanner() const { return showsRegionLine() && _preferencesRead && !_bannerDismissed; }
    QString retentionText() const;
    // The search's list shows as soon as searching starts.
    bool showsResults() const override { return isSearching(); }
    bool showHops() const { return _showHops; }
    bool showPathHashSizes() const { return _showPathHashSizes; }
    bool showRegionScopes() const { return _showRegionScopes; }
    QStringList mentionNames() const { return _mentionNames; }
    std::optional<Channel> channel() const { return _channel; }
    std::optional<QString> defaultScopeName() const { return _defaultScopeName; }
    bool supportsUnscoped() const { return _supportsUnscoped; }
    static bool isRegionSelectorShown();
    // The work started so far has ended, every channel send included
    // (tests and the probe wait on it).
    bool isIdle() const;

Q_SIGNALS:
    void channelChanged();
    void scopeChanged();
    void preferencesChanged();
    void mentionNamesChanged();
    // Give the composer the keyboard focus.
    void composerFocusRequested();
    // The scope popup's entries, each {"label", "secondLine", "checked", "checkable"}.
    void scopePopupReady(const QVariantList &entries);
    // A message was stored by a send (its row id).
    void messageStored(qint64 messageId);

protected:
    bool hasConversation() const override { return _channel.has_value(); }
    std::unique_ptr<ConversationListModel> makeSearchResults(const QString &query) const override;
    QCoro::Task<int64_t> countMessages() const override;
    QCoro::Task<std::optional<int64_t>> readOldestUnread() const override;
    OwnedTask<void> markRead() override;
    QCoro::Task<void> deleteStoredMessage(int64_t messageId) override;
    QCoro::Task<std::optional<QString>> readDraft() const override;
    std::function<void(const QString &)> draftKeeper() const override;
    // The senders for mentions.
    OwnedTask<void> afterOpeningJump() override { return loadSenderNames(); }

private:
    struct ScopeEntry {
        enum class Kind { SelectRegion, None, Default, Region } kind;
        QString name;
        QByteArray key;
    };

    OwnedTask<void> openChannel(qint64 channelIdx);
    OwnedTask<void> init();
    void loadPreferences();
    void startMessages();
    OwnedTask<void> loadSenderNames();
    void setChannel(const Channel &channel);
    friend class ChannelMessagesSendObserver;
    // Owned tasks take no arguments that need destroying (g++ 12 destroys the
    // parameters of a task that nobody awaits twice): what they work on is
    // handed over in members.
    struct PendingSend {
        bool clearComposer = false;
        QString text;
        std::optional<int64_t> replaces;
    };
    OwnedTask<void> sendPending();
    OwnedTask<void> retry(int64_t messageId);
    OwnedTask<void> confirmBlock(int64_t messageId);
    OwnedTask<void> runRegionSelector();
    OwnedTask<void> loadSupportedFeatures();
    OwnedTask<void> loadDefaultRegionScope();
    OwnedTask<void> buildScopePopup();
    OwnedTask<void> applyScopeEntry();
    // The row of the loaded list with that id; none when it is not loaded.
    std::optional<QVariantMap> loadedMessage(int64_t id) const;

    std::optional<Channel> _channel;
    std::unique_ptr<WatchedQuery<std::optional<Channel>>> _channelWatch;
    bool _preferencesRead = false;
    bool _showHops = false;
    bool _showPathHashSizes = false;
    bool _showRegionScopes = false;
    bool _bannerDismissed = false;
    // A child of this state: a send hears nothing from it once the screen closed.
    QPointer<ChannelMessageSendObserver> _sendObserver;
    int _maxMessageBytes = 147;
    QStringList _mentionNames;
    std::optional<QString> _defaultScopeName;
    bool _supportsUnscoped = false;
    QList<ScopeEntry> _scopeEntries;
    ScopeEntry _chosenScope{ScopeEntry::Kind::SelectRegion, {}, {}};
    std::optional<PendingSend> _pendingSend;
};
