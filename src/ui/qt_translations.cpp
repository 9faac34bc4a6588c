#include "ui/qt_translations.h"

#include "utils/app_logger.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {
// The catalogues of the Qt modules whose texts the interface shows.
constexpr const char *catalogues[] = {"qtbase", "qtdeclarative"};
// The catalogue of all of Qt's modules, where a language has no catalogues of single modules.
constexpr const char *wholeCatalogue = "qt";

std::vector<std::unique_ptr<QTranslator>> &installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}
} // namespace

QString QtTranslations::directory() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QStringList QtTranslations::install(const AppLocale &locale) {
    for (const auto &translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    const QLocale qtLocale(locale.toString());
    QStringList loaded;
    const auto load = [&](const char *catalogue) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(qtLocale, QString::fromLatin1(catalogue), QStringLiteral("_"), directory())) return;
        QCoreApplication::installTranslator(translator.get());
        installed().push_back(std::move(translator));
        loaded.append(QString::fromLatin1(catalogue));
    };
    for (const char *catalogue : catalogues)
        load(catalogue);
    // Some languages come only as one file for all of Qt (Swedish, Portugal's Portuguese).
    if (loaded.isEmpty()) load(wholeCatalogue);
    if (loaded.isEmpty()) AppLogger::logDebug(QStringLiteral("no Qt translations for ") + locale.toString());
    return loaded;
}
