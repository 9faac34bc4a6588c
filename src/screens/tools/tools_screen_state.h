#pragma once

#include "navigation/screen_registry.h"
#include "screens/tools/tools_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The menu of the radio tools: one card per tool, in a fixed order, each
// opening its tool's screen. A card whose screen is not part of the program
// is left out; every tool checks for itself what the radio supports.
class ToolsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The cards in order: {"iconName", "title", "subtitle"}.
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
public:
    using Screen = ToolsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ToolsScreenState(Args args, QObject *parent = nullptr);
    ~ToolsScreenState() override;

    QVariantList cards() const;
    // Opens the tool of the card at `index` in cards().
    Q_INVOKABLE void open(int index);

private:
    struct Card {
        const char *iconName;
        QString title;
        QString subtitle;
        std::function<QCoro::Task<void>()> open;
    };
    QList<Card> _cards;
};
