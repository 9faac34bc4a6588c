/*
 * Starts the start-up coroutine on a live application object, then runs the event loop that drives
 * it.
 */
#include "app/start_up.h"
#include "ui/app_start_up_steps.h"

#include <QApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    AppStartUpSteps steps;
    QCoro::Task<void> startUp = StartUp::run(steps);
    return QApplication::exec();
}
