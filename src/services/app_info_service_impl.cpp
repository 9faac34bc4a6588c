/*
 * Answers the application's name and version from a source that is asked until it first yields
 * something; the kept values then serve both getters. Each getter loads first, so either may be
 * called first.
 */
#include "services/app_info_service_impl.h"

#include <QCoreApplication>

namespace {
const QString kUnknown = QStringLiteral("unknown");

// Makes a blank name or version count as missing, so the getters answer "unknown" for it.
std::optional<QString> nonEmpty(const QString &text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}
} // namespace

AppInfoServiceImpl::AppInfoServiceImpl(PlatformSource source) : _source(std::move(source)) {}

std::optional<AppInfoServiceImpl::PackageInfo> AppInfoServiceImpl::platformPackageInfo() {
    if (!QCoreApplication::instance()) return std::nullopt;
    return PackageInfo{QCoreApplication::applicationName(), QCoreApplication::applicationVersion()};
}

void AppInfoServiceImpl::load() {
    if (_loaded) return;
    // Calling an empty std::function would throw, so a missing source counts as no information.
    const auto info = _source ? _source() : std::nullopt;
    if (!info) return;
    _packageName = nonEmpty(info->packageName);
    _packageVersion = nonEmpty(info->version);
    // Set even when the name or version was blank: that counts as an answer and is not asked for
    // again.
    _loaded = true;
}

QCoro::Task<QString> AppInfoServiceImpl::getPackageName() {
    load();
    co_return _packageName.value_or(kUnknown);
}

QCoro::Task<QString> AppInfoServiceImpl::getPackageVersion() {
    load();
    co_return _packageVersion.value_or(kUnknown);
}
