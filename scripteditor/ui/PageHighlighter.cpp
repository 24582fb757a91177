#include "PageHighlighter.h"

#include "ReadableText.h"

#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor blend(const QColor& a, const QColor& b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

} // namespace

QTextCharFormat PageHighlighter::formatFor(SyntaxKind kind, const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    QColor colour;
    QTextCharFormat format;
    switch (kind) {
    case SyntaxKind::Tag:
        // The theme's link colour, unless it is a grey: then the blue links usually have.
        colour = palette.color(QPalette::Active, QPalette::Link);
        if (colour.toHsv().hsvSaturationF() < 0.35f) {
            colour = QColor::fromHsl(215, 200, 100);
        }
        break;
    case SyntaxKind::Attribute:
        colour = QColor::fromHsl(25, 170, 110); // brown
        break;
    case SyntaxKind::Value:
        colour = QColor::fromHsl(120, 160, 90); // green
        break;
    case SyntaxKind::Comment:
        // A grey part of the way to the background, so comments step back (as far as they still read); italic
        // so they stay apart from the text. Every other kind has a hue of its own.
        colour = blend(text, base, 0.4);
        format.setFontItalic(true);
        break;
    case SyntaxKind::Entity:
        colour = QColor::fromHsl(195, 200, 80); // cyan
        break;
    case SyntaxKind::Keyword:
        // A hue of their own: a theme's visited-link colour may be a grey, close to the comments'.
        colour = QColor::fromHsl(285, 170, 110); // purple
        format.setFontWeight(QFont::Bold);
        break;
    case SyntaxKind::String:
        colour = QColor::fromHsl(0, 170, 110); // red
        break;
    case SyntaxKind::Number:
        colour = QColor::fromHsl(45, 200, 90); // gold
        break;
    }
    format.setForeground(readableOn(colour, {base}));
    format.setProperty(QTextFormat::UserProperty, int(kind));
    return format;
}

PageHighlighter::PageHighlighter(QPlainTextEdit* editor)
    : QObject(editor), editor_(editor), document_(editor->document())
{
    takeColours();
    connect(document_, &QTextDocument::contentsChange, this, &PageHighlighter::contentsChanged);
    editor_->installEventFilter(this);
    recolourAll();
}

void PageHighlighter::takeColours()
{
    for (int kind = 0; kind < kSyntaxKindCount; ++kind) {
        formats_[size_t(kind)] = formatFor(SyntaxKind(kind), editor_->palette());
    }
}

bool PageHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::PaletteChange) {
        takeColours();
        recolourAll();
    }
    return QObject::eventFilter(watched, event);
}

bool PageHighlighter::colourLine(const QTextBlock& block)
{
    const QTextBlock previous = block.previous();
    const int state = previous.isValid() ? std::max(0, previous.userState()) : int(PageText);
    const QString text = block.text();
    spans_.clear();
    const bool colour = text.size() <= kLongestColouredLine;
    QTextBlock(block).setUserState(scanPageLine(text, state, colour ? &spans_ : nullptr));

    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(spans_.size());
    for (const SyntaxSpan& span : spans_) {
        ranges.append({span.start, span.length, formats_[size_t(span.kind)]});
    }
    QTextLayout* layout = block.layout();
    if (layout->formats() == ranges) {
        return false;
    }
    layout->setFormats(ranges);
    return true;
}

void PageHighlighter::contentsChanged(int from, int, int added)
{
    if (document_->characterCount() > kLargestColouredPage) {
        large_ = true;
        return;
    }
    if (large_) {
        // Back from a page too large to colour (emptied, or cut down): none of its lines carry a state.
        large_ = false;
        recolourAll();
        return;
    }
    // Every line the change touched, then on while a line ends in another state than it did before.
    QTextBlock block = document_->findBlock(from);
    const int changeEnd = from + added;
    int dirtyFrom = -1;
    int dirtyEnd = -1;
    while (block.isValid()) {
        const int before = block.userState();
        if (colourLine(block)) {
            dirtyFrom = dirtyFrom < 0 ? block.position() : dirtyFrom;
            dirtyEnd = block.position() + block.length();
        }
        const bool settled = block.userState() == before;
        if (block.position() + block.length() > changeEnd && settled) {
            break;
        }
        block = block.next();
    }
    if (dirtyFrom >= 0) {
        document_->markContentsDirty(dirtyFrom, dirtyEnd - dirtyFrom);
    }
}

void PageHighlighter::recolourAll()
{
    if (document_->characterCount() > kLargestColouredPage) {
        large_ = true;
        return;
    }
    bool changed = false;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        changed = colourLine(block) || changed;
    }
    if (changed) {
        // Only the layouts change; the text, its undo steps and its change signal stay untouched.
        document_->markContentsDirty(0, document_->characterCount());
    }
}
