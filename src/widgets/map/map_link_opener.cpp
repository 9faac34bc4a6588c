/*
 * Starts opening a link in an application-owned task, which holds its own copy of the text.
 */
#include "map_link_opener.h"

#include "navigation/navigation_util.h"
#include "utils/task_owner.h"

namespace {
OwnedTask<void> openLink(QString link) { co_await NavigationUtil::openUrl(std::move(link)); }
} // namespace

void MapLinkOpener::open(const QString &link) { TaskOwner::application().start(openLink(link)); }
