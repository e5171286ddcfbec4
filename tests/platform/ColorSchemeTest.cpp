#include "platform/ColorScheme.h"
#include "TestInk.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(ColorSchemeTest, aWindowDarkerThanMidGreyIsTheDarkAppearanceAndMidGreyItselfIsNot)
{
    const QPalette desktop = QApplication::palette();
    QPalette palette = desktop;
    palette.setColor(QPalette::Window, QColor(127, 127, 127));
    QApplication::setPalette(palette);
    const bool darker = ColorScheme::isDark();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    QApplication::setPalette(palette);
    const bool mid = ColorScheme::isDark();
    QApplication::setPalette(desktop);
    EXPECT_TRUE(darker);
    EXPECT_FALSE(mid);
}

TEST(ColorSchemeTest, oneWatcherServesTheWholeApplication)
{
    EXPECT_EQ(ColorScheme::instance(), ColorScheme::instance());
}

TEST(ColorSchemeTest, contrastIsCountedAsTheWebCountsIt)
{
    EXPECT_NEAR(ColorScheme::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ColorScheme::contrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_DOUBLE_EQ(ColorScheme::contrastRatio(QColor(0x5b, 0x5b, 0x5d), QColor(0x5b, 0x5b, 0x5d)), 1.0);
    const QColor grey(0x76, 0x76, 0x76);
    EXPECT_NEAR(ColorScheme::contrastRatio(grey, Qt::white), contrastRatio(grey, Qt::white), 0.01);
}

TEST(ColorSchemeTest, faintInkStandsExactlyAsFarFromItsGroundAsAsked)
{
    for (const auto& [ink, ground] : {std::pair<QColor, QColor>(Qt::black, QColor(0xE7, 0xE7, 0xE7)),
                                      std::pair<QColor, QColor>(Qt::white, QColor(0x23, 0x26, 0x29))}) {
        SCOPED_TRACE(ground.name().toStdString());
        const QColor faint = ColorScheme::inkAtContrast(ink, ground, 3.5);
        EXPECT_GE(contrastRatio(faint, ground), 3.5);
        EXPECT_LT(contrastRatio(faint, ground), 3.6) << "the faintest that reads, not more";
        EXPECT_EQ(faint.alpha(), 255);
    }
    // Ink already fainter than asked stays as it is seen: its transparency laid over the ground.
    const QColor halfBlack(0, 0, 0, 128);
    const QColor seen = ColorScheme::inkAtContrast(halfBlack, Qt::white, 21);
    EXPECT_NEAR(seen.red(), 127, 1);
    EXPECT_EQ(seen.alpha(), 255);
    EXPECT_EQ(ColorScheme::over(halfBlack, Qt::white), seen);
}

TEST(ColorSchemeTest, inkTooFaintForItsGroundDarkensOrLightensJustEnoughAndKeepsItsHue)
{
    // The desktop's grey on white reads at 2.6 : 1; it darkens to just past the text's 4.5 : 1 and stays a grey.
    const QColor grey = ColorScheme::readableOn(QColor(Qt::gray), Qt::white);
    EXPECT_GE(contrastRatio(grey, Qt::white), 4.5);
    EXPECT_LT(contrastRatio(grey, Qt::white), 4.6) << "no darker than it must be";
    EXPECT_LT(grey.lightness(), QColor(Qt::gray).lightness());
    EXPECT_LE(std::abs(grey.red() - grey.green()), 1);
    // The destructive red on a dark button face lightens, and is still red: its red channel leads.
    const QColor face(70, 75, 80);
    const QColor red = ColorScheme::readableOn(QColor(0xff, 0x3b, 0x30), face);
    EXPECT_GE(contrastRatio(red, face), 4.5);
    EXPECT_LT(contrastRatio(red, face), 4.6);
    EXPECT_GT(red.red(), red.green() + 60);
    // On a light face it darkens instead.
    const QColor light(0xef, 0xef, 0xef);
    const QColor darkRed = ColorScheme::readableOn(QColor(0xff, 0x3b, 0x30), light);
    EXPECT_GE(contrastRatio(darkRed, light), 4.5);
    EXPECT_LT(darkRed.red(), 0xff);
    EXPECT_GT(darkRed.red(), darkRed.green() + 60);
    // Ink that reads already is left exactly as it is seen, at any ratio asked for up to its own.
    const QColor black = ColorScheme::readableOn(Qt::black, Qt::white, 21);
    EXPECT_EQ(black, QColor(Qt::black));
    EXPECT_EQ(ColorScheme::readableOn(QColor(Qt::gray), Qt::black, 3.0), QColor(Qt::gray));
    const QColor platformRed(0xff, 0x3b, 0x30);
    EXPECT_EQ(ColorScheme::readableOn(platformRed, Qt::black), platformRed);
    EXPECT_EQ(ColorScheme::readableOn(platformRed, Qt::black, ColorScheme::contrastRatio(platformRed, Qt::black)),
              platformRed);
    // The first colour that stands exactly as far apart as asked is the one given, not the one after it.
    EXPECT_EQ(ColorScheme::readableOn(QColor(Qt::gray), Qt::white, ColorScheme::contrastRatio(grey, Qt::white)), grey);
    // A ratio no colour reaches gives the extreme the ground is furthest from.
    EXPECT_EQ(ColorScheme::readableOn(QColor(Qt::gray), Qt::white, 22), QColor(Qt::black));
    EXPECT_EQ(ColorScheme::readableOn(QColor(Qt::gray), Qt::black, 22), QColor(Qt::white));
}

} // namespace
