#pragma once

#include "screens/main_screen/chat_list_model.h"
#include "utils/task_owner.h"
#include "widgets/custom_search_bar_controller.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the chats tab keeps of its own: the search bar's controller, the
// filter and search (applied to the chat list), the chat-preview setting and
// the new-chat button, which hides while the list scrolls down and shows
// again when it scrolls up or reaches the top.
class ChatsTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main screen's state")
    Q_PROPERTY(bool newChatButtonVisible READ isNewChatButtonVisible NOTIFY newChatButtonVisibleChanged)
    Q_PROPERTY(bool showChatPreviews READ showChatPreviews NOTIFY showChatPreviewsChanged)
    Q_PROPERTY(CustomSearchBarController *searchController READ searchController CONSTANT)
    // "Search 3 Chats..."
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY searchHintChanged)
public:
    // Scrolling this far in one direction hides or shows the new-chat button.
    static constexpr double buttonScrollThreshold = 24;

    explicit ChatsTabState(ChatListModel *chats, QObject *parent = nullptr);

    // Reads the chat-preview setting and follows it.
    void start();

    bool isNewChatButtonVisible() const { return _newChatButtonVisible; }
    bool showChatPreviews() const { return _showChatPreviews; }
    CustomSearchBarController *searchController() { return &_searchController; }
    QString searchHint() const;
    double accumulatedScroll() const { return _accumulatedScroll; }

    // A vertical scroll of the list: `pixels` from the top (at or below
    // `minExtent` is the top), moved by `delta` (positive scrolls down).
    Q_INVOKABLE void onScroll(double pixels, double minExtent, double delta);
    Q_INVOKABLE void setFilter(int filter);
    Q_INVOKABLE void setSearchText(const QString &text);
    // Empties the search and the search bar.
    Q_INVOKABLE void clearSearch();
    // The keys of the rows that pass the filter and search, in list order.
    QStringList getVisibleChatKeys() const { return _chats->visibleChatKeys(); }
    // Opens the new-chat picker.
    Q_INVOKABLE void showNewChatSelector();
    // The bottom navigation's tap on the tab already shown.
    Q_INVOKABLE void scrollToTop() { Q_EMIT scrollToTopRequested(); }

Q_SIGNALS:
    void newChatButtonVisibleChanged();
    void showChatPreviewsChanged();
    void searchHintChanged();
    // The view animates its list to the top.
    void scrollToTopRequested();

private:
    void setNewChatButtonVisible(bool visible);
    void readPreviewsSetting();

    ChatListModel *_chats;
    CustomSearchBarController _searchController;
    bool _newChatButtonVisible = true;
    double _accumulatedScroll = 0;
    bool _showChatPreviews = false;
    bool _started = false;
    TaskOwner _tasks;
};
