#pragma once

#include "api/response/v1/link_section.h"
#include "navigation/screen_registry.h"
#include "screens/about_screen/about_screen.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The application's name and version, its credits, the link groups the web
// service publishes (the stored ones at once, a fresh fetch replacing them;
// the built-in groups while none are known) and the translation credits.
// Ten taps on the icon open the developer-mode password, unless developer
// mode is on already; a long press turns it off.
class AboutScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // "Trellune v" and the version; empty until the version is read.
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)
    Q_PROPERTY(QString mobileAppCredit READ mobileAppCredit NOTIFY textsChanged)
    Q_PROPERTY(QString firmwareCredit READ firmwareCredit NOTIFY textsChanged)
    // One line per translated language: its name, " • " and its translators.
    Q_PROPERTY(QStringList translationLines READ translationLines NOTIFY textsChanged)
    // The link groups as rows: a header row (kind "header") for each titled
    // group, then one row (kind "link") per link.
    Q_PROPERTY(QAbstractItemModel *linkRows READ linkRows CONSTANT)
    Q_PROPERTY(int tapCount READ tapCount NOTIFY tapCountChanged)
public:
    using Screen = AboutScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr int tapsToDeveloperMode = 10;

    // Follows the stored links from now on, reads the version and loads the links.
    explicit AboutScreenState(Args args, QObject *parent = nullptr);
    ~AboutScreenState() override;

    // The link groups shown while none were read: the built-in ones.
    static const QList<LinkSection> &builtInLinkSections();

    Q_INVOKABLE void tapIcon();
    Q_INVOKABLE void longPressIcon();
    Q_INVOKABLE void openChangeLog();
    // Opens the link's address; a link without one does nothing.
    Q_INVOKABLE void openLink(const QString &url);

    QString versionLine() const;
    QString mobileAppCredit() const;
    QString firmwareCredit() const;
    QStringList translationLines() const;
    QAbstractItemModel *linkRows() { return &_linkRows; }
    const KeyedRowListModel &linkRowModel() const { return _linkRows; }
    int tapCount() const { return _tapCount; }

Q_SIGNALS:
    void versionLineChanged();
    void textsChanged();
    void tapCountChanged();

private:
    OwnedTask<void> loadAppInfo();
    OwnedTask<void> loadLinks();
    OwnedTask<void> countTap();
    // Shows `sections` when there are any; none changes nothing.
    void showSections(const std::optional<QList<LinkSection>> &sections);
    void rebuildRows();
    void setTapCount(int count);

    int _tapCount = 0;
    std::optional<QString> _version;
    std::optional<QList<LinkSection>> _linkSections;
    KeyedRowListModel _linkRows;
};
