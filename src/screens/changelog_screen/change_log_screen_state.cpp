/*
 * Loads the Markdown change log, filters it and lays it out with the screen's font sizes. The
 * constructor runs load, which fills _text and _document; showIn later parses the same _text into
 * the view's own document. In both places applyStyles has to follow setMarkdown, which replaces
 * the content and its formats.
 */
#include "screens/changelog_screen/change_log_screen_state.h"

#include "screens/changelog_screen/change_log_text.h"

#include <QFile>
#include <QFont>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>

const ScreenRegistration &ChangeLogScreenState::registration =
    ScreenRegistry::add<ChangeLogScreenState>("ChangeLogScreen");

ChangeLogScreenState::ChangeLogScreenState(Args args, QObject *parent)
    : ChangeLogScreenState(args, QStringLiteral(":/CHANGELOG.md"), parent) {}

ChangeLogScreenState::ChangeLogScreenState(Args, const QString &path, QObject *parent) : ScreenState(parent) {
    load(path);
}

ChangeLogScreenState::~ChangeLogScreenState() = default;

void ChangeLogScreenState::load(const QString &path) {
    QFile file(path);
    // Returning here leaves _text empty, which showIn takes as nothing to show.
    if (!file.open(QIODevice::ReadOnly)) return;
    _text = changeLogWithoutSecureLinks(QString::fromUtf8(file.readAll()));
    _document.setMarkdown(_text);
    applyStyles(_document);
    Q_EMIT textChanged();
}

void ChangeLogScreenState::applyStyles(QTextDocument &document) const {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // List items and the lines of code blocks have heading level 0 too, so they are ruled out
        // here and keep the format the Markdown parser gave them.
        const bool paragraph = level == 0 && !block.textList() && !block.blockFormat().nonBreakableLines();
        if (level != 2 && !paragraph) continue;
        // A heading's own size step would win over the size set here.
        const auto restyle = [level](QTextCharFormat format) {
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.setFontPointSize(level == 2 ? headingPointSize : paragraphPointSize);
            if (level == 2) format.setFontWeight(QFont::Bold);
            return format;
        };
        // Each fragment is restyled from its own format, so bold words and links inside a
        // paragraph survive; one format for the whole block would flatten them.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.fragment().position());
            cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(restyle(fragment.fragment().charFormat()));
        }
        // The block has a character format apart from its fragments', which counts where it holds
        // no text.
        QTextCursor(block).setBlockCharFormat(restyle(block.charFormat()));
    }
}

void ChangeLogScreenState::showIn(QQuickTextDocument *target) {
    if (!target || _text.isEmpty()) return;
    QTextDocument *shown = target->textDocument();
    shown->setMarkdown(_text);
    applyStyles(*shown);
}
