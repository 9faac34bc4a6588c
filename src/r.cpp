#include "r.h"

#include "generated/i18n/lookup_app_localizations.h"

#include <vector>

namespace {
// Every catalogue ever set, the current one last. A catalogue is a few bytes and the language
// changes rarely, so none is ever released: references handed out never dangle.
std::vector<std::unique_ptr<AppLocalizations>> &catalogues() {
    static std::vector<std::unique_ptr<AppLocalizations>> list;
    return list;
}
} // namespace

const AppLocalizations &R::strings() {
    auto &list = catalogues();
    if (list.empty()) list.push_back(lookupAppLocalizations(AppLocale(QStringLiteral("en"))));
    return *list.back();
}

void R::setStrings(std::unique_ptr<AppLocalizations> strings) {
    if (!strings) return;
    catalogues().push_back(std::move(strings));
    Q_EMIT instance()->stringsChanged();
}

R *R::instance() {
    static R object;
    return &object;
}
