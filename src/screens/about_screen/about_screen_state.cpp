/*
 * Fills the About screen from three sources: the bundled JSON document, the link groups kept in
 * the preferences and the package version read from a service. The constructor subscribes to the
 * stored links, draws the rows from what is known so far and starts two loading tasks. Each later
 * set of link groups passes through showSections to rebuildRows, which replaces the whole row
 * model. Icon taps are counted here as well, and a full round leads either to the password screen
 * or to a message that the mode is already on.
 */
#include "screens/about_screen/about_screen_state.h"

#include "api/response/v1/links_response.h"
#include "manager/config_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"
#include "screens/about_screen/link_icon.h"
#include "screens/changelog_screen/change_log_screen_state.h"
#include "screens/developer/developer_mode_password_screen.h"
#include "services/app_info_service.h"
#include "services/service_locator.h"
#include "ui/icon_font.h"
#include "utils/colour_util.h"

#include <QColor>
#include <QFile>

#include <nlohmann/json.hpp>

// Runs add during static initialisation, so the screen gets registered without any call to this
// class.
const ScreenRegistration &AboutScreenState::registration = ScreenRegistry::add<AboutScreenState>();

namespace {

const QString kAboutDeveloperModeTitle = QStringLiteral("Developer Mode");

struct TranslationCredit {
    // The message key of the language's name, looked up in the catalogue when the lines are built,
    // not the name itself.
    QString languageKey;
    QString credit;
};

// The built-in link groups and the translation credits, shipped with the
// program as one document.
struct AboutContent {
    QList<LinkSection> linkSections;
    QList<TranslationCredit> translationCredits;
};

// Parses the document on the first call and keeps the result until the program ends, so references
// into it stay valid. A resource that cannot be opened gives two empty lists. One that opens must
// be valid JSON with a "translation_credits" list of string pairs, because parse, at and get throw
// otherwise.
const AboutContent &aboutContent() {
    static const AboutContent content = [] {
        QFile file(QStringLiteral(":/about_links.json"));
        if (!file.open(QIODevice::ReadOnly)) return AboutContent{};
        const nlohmann::json json = nlohmann::json::parse(file.readAll().toStdString());
        AboutContent read;
        read.linkSections = LinksResponse::fromJson(json).linkSections.value_or(QList<LinkSection>());
        for (const auto &entry : json.at("translation_credits"))
            read.translationCredits.append({QString::fromStdString(entry.at("language").get<std::string>()),
                                            QString::fromStdString(entry.at("credit").get<std::string>())});
        return read;
    }();
    return content;
}

// "#AARRGGBB", or empty (the view's default) for no colour or one that does not read.
QString linkColourText(const std::optional<QString> &hex) {
    const std::optional<uint32_t> argb = hex ? ColourUtil::fromHex(*hex) : std::nullopt;
    // fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would ignore: 0x80336699
    // becomes "#80336699".
    return argb ? QColor::fromRgba(*argb).name(QColor::HexArgb) : QString();
}

} // namespace

// The order of these nine role names is the order of the values in both kinds of row that
// rebuildRows adds; a role added here needs a value at the same place in each.
AboutScreenState::AboutScreenState(Args, QObject *parent)
    : ScreenState(parent), _linkRows({"kind", "title", "subtitle", "icon", "iconBrand", "iconColour", "titleColour",
                                      "subtitleColour", "url"}) {
    // Subscribed before loadLinks starts, because a fetched answer reaches the rows only through
    // this callback.
    Preferences::configLinks().onChanged(this, [this](const std::optional<LinksResponse> &links) {
        showSections(links ? links->linkSections : std::nullopt);
    });
    connect(R::instance(), &R::stringsChanged, this, &AboutScreenState::textsChanged);
    rebuildRows();
    start(loadAppInfo());
    start(loadLinks());
}

AboutScreenState::~AboutScreenState() = default;

const QList<LinkSection> &AboutScreenState::builtInLinkSections() { return aboutContent().linkSections; }

// The signal is sent on both paths, so a failed read shows "Trellune vunknown" instead of leaving
// the line empty.
OwnedTask<void> AboutScreenState::loadAppInfo() {
    try {
        _version = co_await ServiceLocator::get<AppInfoService>()->getPackageVersion();
    } catch (const std::exception &) {
        _version = QStringLiteral("unknown");
    }
    Q_EMIT versionLineChanged();
}

OwnedTask<void> AboutScreenState::loadLinks() {
    const std::optional<LinksResponse> stored = Preferences::configLinks().value();
    // Shown before the fetch is awaited, so a slow or failing request does not hold back the
    // stored groups.
    if (stored) showSections(stored->linkSections);
    // A fetched answer with sections is stored, and reaches the screen through
    // the preference's change signal.
    co_await ConfigManager::fetchAndUpdateLinks();
}

// An empty list is not the same as none: it counts as known groups, so it clears the rows and the
// built-in groups do not come back.
void AboutScreenState::showSections(const std::optional<QList<LinkSection>> &sections) {
    if (!sections) return;
    _linkSections = sections;
    rebuildRows();
}

void AboutScreenState::rebuildRows() {
    const bool brandFont = !IconFont::instance()->brandFamily().isEmpty();
    QList<KeyedRowListModel::Row> rows;
    // Keys are positions counted from 1: two titled groups of two links each get keys 1 to 6. A
    // key names a place in the list, not a link, so after a rebuild it can stand for other
    // content.
    auto add = [&rows](QVariantList values) { rows.append({rows.size() + 1, std::move(values)}); };
    for (const LinkSection &section : _linkSections ? *_linkSections : builtInLinkSections()) {
        if (section.title)
            add({QStringLiteral("header"), *section.title, QString(), QString(), false, QString(), QString(), QString(),
                 QString()});
        for (const Link &link : section.links.value_or(QList<Link>())) {
            const LinkIcon icon = LinkIcon::forName(link.icon.value_or(QString()), brandFont);
            // A missing description is replaced by the address; one that is present but empty
            // stays empty.
            add({QStringLiteral("link"), link.title.value_or(QString()),
                 link.description ? *link.description : link.url.value_or(QString()), icon.glyph, icon.brand,
                 linkColourText(link.iconColour), linkColourText(link.titleColour),
                 linkColourText(link.descriptionColour), link.url.value_or(QString())});
        }
    }
    _linkRows.replace(rows);
}

QString AboutScreenState::versionLine() const {
    return _version ? QStringLiteral("Trellune v") + *_version : QString();
}

QString AboutScreenState::mobileAppCredit() const { return R::strings().mobile_app_by(QStringLiteral("Oren Halvik")); }

QString AboutScreenState::firmwareCredit() const { return R::strings().firmware_by(QStringLiteral("Teodor Brisk")); }

QStringList AboutScreenState::translationLines() const {
    QStringList lines;
    // A key the current catalogue has no text for is shown as it is.
    for (const TranslationCredit &entry : aboutContent().translationCredits)
        lines.append(R::strings().text(entry.languageKey).value_or(entry.languageKey) + QStringLiteral(" • ") +
                     entry.credit);
    return lines;
}

void AboutScreenState::setTapCount(int count) {
    if (_tapCount == count) return;
    _tapCount = count;
    Q_EMIT tapCountChanged();
}

// Taps 1 to 9 only raise the count. The tenth sets it to 10, resets it to 0 and then starts
// countTap, so the next tap begins a new round at 1.
void AboutScreenState::tapIcon() {
    setTapCount(_tapCount + 1);
    if (_tapCount < tapsToDeveloperMode) return;
    setTapCount(0);
    start(countTap());
}

OwnedTask<void> AboutScreenState::countTap() {
    if (Preferences::isDeveloper().value()) {
        co_await DialogUtil::showInfoMessage(QStringLiteral("You have already enabled developer mode :)"),
                                             kAboutDeveloperModeTitle);
        co_return;
    }
    co_await context().navigator().open<DeveloperModePasswordScreen>({});
}

void AboutScreenState::longPressIcon() {
    tasks().start([]() -> OwnedTask<void> {
        if (!Preferences::isDeveloper().value()) co_return;
        // The write is awaited first, so the message appears only after it has finished.
        co_await Preferences::isDeveloper().set(false);
        co_await DialogUtil::showInfoMessage(QStringLiteral("You have disabled developer mode :)"),
                                             kAboutDeveloperModeTitle);
    });
}

void AboutScreenState::openChangeLog() {
    tasks().start([this]() -> OwnedTask<void> { co_await context().navigator().open<ChangeLogScreenState>({}); });
}

void AboutScreenState::openLink(const QString &url) {
    if (url.isEmpty()) return;
    // The address is captured by value, since the task can outlast the reference passed in.
    tasks().start([url]() -> OwnedTask<void> { co_await NavigationUtil::openUrl(url); });
}
