#include "ReadableText.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double leastContrast(const QColor& colour, std::initializer_list<QColor> backgrounds)
{
    double least = 21.0;
    for (const QColor& background : backgrounds) {
        least = std::min(least, contrastRatio(colour, background));
    }
    return least;
}

// A colour drawn with transparency, as it looks over `background`.
QColor over(const QColor& colour, const QColor& background)
{
    const float a = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * a + background.redF() * (1 - a),
                            colour.greenF() * a + background.greenF() * (1 - a),
                            colour.blueF() * a + background.blueF() * (1 - a));
}

// The pairs whose text colour moves when it reads badly on its background.
struct TextPair
{
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};
constexpr TextPair textPairs[] = {
    {QPalette::WindowText, QPalette::Window},       {QPalette::Text, QPalette::Base},
    {QPalette::Text, QPalette::AlternateBase},      {QPalette::ButtonText, QPalette::Button},
    {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::Link, QPalette::Base},
    {QPalette::LinkVisited, QPalette::Base},
};

// The palette with its shortfalls mended, in the groups text is read in (disabled text is exempt).
QPalette readablePalette(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const auto colour = [&](QPalette::ColorRole role) { return palette.color(group, role); };
        for (const TextPair& pair : textPairs) {
            if (contrastRatio(colour(pair.text), colour(pair.background)) < ReadableContrast) {
                palette.setColor(group, pair.text, readableOn(colour(pair.text), {colour(pair.background)}));
            }
        }
        // A selection keeps its text colour; its background moves away from it (the selection's colour is the
        // theme's accent, its text is usually plain white or black).
        if (contrastRatio(colour(QPalette::HighlightedText), colour(QPalette::Highlight)) < ReadableContrast) {
            palette.setColor(group, QPalette::Highlight,
                             readableOn(colour(QPalette::Highlight), {colour(QPalette::HighlightedText)}));
        }
        // A placeholder is drawn translucent over the field; it may step back from the text, but must read.
        const QColor base = colour(QPalette::Base);
        if (contrastRatio(over(colour(QPalette::PlaceholderText), base), base) < ReadableContrast) {
            const QColor text = colour(QPalette::Text);
            const QColor between =
                QColor::fromRgbF((text.redF() + base.redF()) / 2, (text.greenF() + base.greenF()) / 2,
                                 (text.blueF() + base.blueF()) / 2);
            palette.setColor(group, QPalette::PlaceholderText, readableOn(between, {base}));
        }
    }
    return palette;
}

class TextKeeper : public QObject
{
public:
    static constexpr const char* Name = "readable-text-keeper";

    explicit TextKeeper(QObject* parent) : QObject(parent)
    {
        setObjectName(QLatin1String(Name));
        apply();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            apply();
        }
        return false;
    }

private:
    static void apply()
    {
        const QPalette current = QApplication::palette();
        const QPalette readable = readablePalette(current);
        if (readable != current) {
            // The mended palette passes the next time round, so this sets it once.
            QApplication::setPalette(readable);
        }
    }
};

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, std::initializer_list<QColor> backgrounds)
{
    if (leastContrast(colour, backgrounds) >= ReadableContrast) {
        return colour.toRgb();
    }
    double average = 0;
    for (const QColor& background : backgrounds) {
        average += luminance(background);
    }
    average /= std::max<std::size_t>(1, backgrounds.size());
    const bool darkBackground = average < 0.18; // where black and white read equally well
    const QColor hsl = colour.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    for (int step = 1; step <= 40; ++step) {
        const float lightness =
            std::clamp(hsl.lightnessF() + (darkBackground ? 0.025f : -0.025f) * float(step), 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness).toRgb();
        if (leastContrast(candidate, backgrounds) >= ReadableContrast) {
            return candidate;
        }
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return leastContrast(black, backgrounds) >= leastContrast(white, backgrounds) ? black : white;
}

void keepTextReadable()
{
    if (!qApp->findChild<QObject*>(QLatin1String(TextKeeper::Name), Qt::FindDirectChildrenOnly)) {
        new TextKeeper(qApp);
    }
}
