#include "platform/PictureBudget.h"
#include "TestImages.h"
#include "platform/PictureReader.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Bytes = PictureBudget::BytesPerPixel;

qint64 pixelsOf(const QList<QSize>& sizes)
{
    qint64 pixels = 0;
    for (const QSize& size : sizes)
        pixels += size.isValid() ? qint64(size.width()) * size.height() : 0;
    return pixels;
}

TEST(PictureBudgetTest, picturesFillingTheBudgetExactlyKeepTheirSizeAndOnePixelMoreScalesOnlyTheLargest)
{
    const QList<QSize> sizes = {QSize(10, 10), QSize(40, 20), QSize(20, 30)};
    const qint64 exact = pixelsOf(sizes) * Bytes;
    EXPECT_EQ(PictureBudget::fit(sizes, exact), sizes);

    const QList<QSize> over = PictureBudget::fit(sizes, exact - Bytes);
    EXPECT_EQ(over[0], sizes[0]);
    EXPECT_EQ(over[2], sizes[2]) << "the picture of 600 pixels is not the largest";
    EXPECT_LT(pixelsOf({over[1]}), 800);
    EXPECT_LE(pixelsOf(over), pixelsOf(sizes) - 1);
    // The scaled picture keeps its aspect: twice as wide as high, to the pixel.
    EXPECT_NEAR(over[1].width(), 2 * over[1].height(), 1);
}

TEST(PictureBudgetTest, manyLargePicturesShareTheBudgetAndSmallOnesAndUnreadableOnesAreLeftAlone)
{
    QList<QSize> sizes(300, QSize(2000, 2000));
    sizes.append(QSize(16, 16));
    sizes.append(QSize());
    const qint64 budget = PictureBudget::CardBytes;
    const QList<QSize> fitted = PictureBudget::fit(sizes, budget);
    ASSERT_EQ(fitted.size(), sizes.size());
    EXPECT_LE(pixelsOf(fitted) * Bytes, budget);
    EXPECT_EQ(fitted[300], QSize(16, 16));
    EXPECT_FALSE(fitted[301].isValid());
    for (int i = 0; i < 300; ++i) {
        ASSERT_NEAR(fitted[i].width(), fitted[0].width(), 1) << "equal pictures are scaled alike";
        EXPECT_EQ(fitted[i].width(), fitted[i].height());
    }
    // Nearly all of the budget is used, not thrown away by rounding.
    EXPECT_GT(pixelsOf(fitted) * Bytes, budget * 99 / 100);
    // Of equal pictures, the text's first is the one scaled: the same card reads the same every time.
    const QList<QSize> equal = PictureBudget::fit({QSize(20, 20), QSize(20, 20), QSize(1, 1)}, 800 * Bytes);
    EXPECT_EQ(equal, QList<QSize>({QSize(19, 19), QSize(20, 20), QSize(1, 1)}));
    // No room at all still leaves every picture a pixel of its own.
    for (const QSize& size : PictureBudget::fit({QSize(300, 100), QSize(5, 5)}, 0))
        EXPECT_GE(size.width() * size.height(), 1);
}

TEST(PictureReaderTest, withinPixelsScalesOnlyPastTheCountAndKeepsTheAspect)
{
    EXPECT_EQ(PictureReader::withinPixels(QSize(2048, 2048), 2048 * 2048), QSize(2048, 2048));
    EXPECT_EQ(PictureReader::withinPixels(QSize(10, 10), 1000), QSize(10, 10)) << "never enlarged";
    const QSize over = PictureReader::withinPixels(QSize(2049, 2048), 2048 * 2048);
    EXPECT_LE(qint64(over.width()) * over.height(), 2048 * 2048);
    EXPECT_GE(over.width(), 2046);
    EXPECT_NEAR(double(over.width()) / over.height(), 2049.0 / 2048.0, 0.001);
    // A strip a pixel high keeps its height and gives the whole count to its length.
    EXPECT_EQ(PictureReader::withinPixels(QSize(100000, 3), 1000), QSize(1000, 1));
    EXPECT_EQ(PictureReader::withinPixels(QSize(2, 100000), 1000), QSize(1, 1000));
    EXPECT_FALSE(PictureReader::withinPixels(QSize(), 10).isValid());

    EXPECT_EQ(PictureReader::withinBox(QSize(300, 100), QSize(300, 100)), QSize(300, 100));
    EXPECT_EQ(PictureReader::withinBox(QSize(301, 100), QSize(300, 100)), QSize(300, 99));
    EXPECT_EQ(PictureReader::withinBox(QSize(600, 100), QSize(300, 300)), QSize(300, 50));
    EXPECT_EQ(PictureReader::withinBox(QSize(100000, 1), QSize(10, 10)), QSize(10, 1));
    EXPECT_EQ(PictureReader::withinBox(QSize(600, 100), QSize()), QSize(600, 100)) << "no box, no bound";
}

TEST(PictureReaderTest, picturesAreReadSmallerWhenAskedButNeverLarger)
{
    const QByteArray png = solidPng(30, 20, Qt::blue);
    EXPECT_EQ(PictureReader::read(png).size(), QSize(30, 20));
    EXPECT_EQ(PictureReader::read(png, QSize(30, 20)).size(), QSize(30, 20));
    EXPECT_EQ(PictureReader::read(png, QSize(15, 10)).size(), QSize(15, 10));
    // Past the size read whole, the reader scales as it reads.
    const QImage large = PictureReader::read(solidPng(2049, 2048, Qt::blue), QSize(1024, 1023));
    EXPECT_EQ(large.size(), QSize(1024, 1023));
    EXPECT_EQ(large.pixelColor(512, 512), QColor(Qt::blue));
    EXPECT_EQ(PictureReader::read(png, QSize(31, 10)).size(), QSize(30, 20)) << "wider than itself";
    EXPECT_EQ(PictureReader::read(png, QSize(15, 21)).size(), QSize(30, 20)) << "higher than itself";
    EXPECT_TRUE(PictureReader::read(QByteArray("no picture")).isNull());
    EXPECT_FALSE(PictureReader::size(QByteArray()).isValid());
}

TEST(PictureReaderTest, storedPictureIsScaledJustPastTheLargestAndOtherBytesAreKeptAsTheyCame)
{
    const qint64 largest = 64 * 32;
    // Compressed as another program might have, so that nothing we encoded could pass for it.
    const QByteArray at = solidPng(64, 32, Qt::red, QImage::Format_ARGB32, 100);
    EXPECT_EQ(PictureReader::withinPixelsData(at, largest), at);
    const QByteArray over = solidPng(65, 32, Qt::red);
    const QByteArray stored = PictureReader::withinPixelsData(over, largest);
    const QImage image = QImage::fromData(stored);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(qint64(image.width()) * image.height(), largest);
    EXPECT_NEAR(double(image.width()) / image.height(), 65.0 / 32.0, 0.04);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));

    const QByteArray words("no picture at all");
    EXPECT_EQ(PictureReader::withinPixelsData(words, 1), words);
    EXPECT_EQ(PictureReader::withinWidthData(solidPng(300, 900, Qt::red), 300), solidPng(300, 900, Qt::red));
    EXPECT_EQ(QImage::fromData(PictureReader::withinWidthData(solidPng(301, 900, Qt::red), 300)).width(), 300);
}

TEST(PictureBudgetTest, picturesReadPastTheBudgetAreScaledAndMarkedAndTheRestAreRead)
{
    const QList<QByteArray> pictures = {solidPng(40, 20, Qt::blue), QByteArray("not a picture"),
                                        solidPng(10, 10, Qt::green), solidPng(4000, 1, Qt::red)};
    const QList<QImage> own = PictureBudget::readAll(pictures);
    ASSERT_EQ(own.size(), 4);
    EXPECT_EQ(own[0].size(), QSize(40, 20));
    EXPECT_TRUE(own[1].isNull());
    EXPECT_FALSE(PictureBudget::scaledFrom(own[0]).isValid());

    const QList<QImage> budgeted = PictureBudget::readAll(pictures, 0, (100 + 800 + 800) * Bytes);
    EXPECT_EQ(budgeted[2].size(), QSize(10, 10));
    EXPECT_EQ(budgeted[0].size(), QSize(40, 20)) << "800 pixels are an equal share of the 1,600 left";
    EXPECT_EQ(budgeted[3].size(), QSize(800, 1));
    EXPECT_EQ(PictureBudget::scaledFrom(budgeted[3]), QSize(4000, 1));
    EXPECT_EQ(budgeted[3].pixelColor(400, 0), QColor(Qt::red));
    // The mark travels with the picture's PNG; a mark that is no size is none.
    EXPECT_EQ(PictureBudget::scaledFrom(QImage::fromData(encodePng(budgeted[3]))), QSize(4000, 1));
    for (const char* mark : {"12xabc", "abcx12", "0x5", "12", "3x4x5"}) {
        QImage marked = budgeted[3];
        marked.setText(PictureBudget::ScaledFromKey, QString::fromLatin1(mark));
        EXPECT_FALSE(PictureBudget::scaledFrom(marked).isValid()) << mark;
    }

    // A side past the cap is read within it, never at its own length.
    const QList<QImage> capped = PictureBudget::readAll(pictures, 40);
    EXPECT_EQ(capped[0].size(), QSize(40, 20));
    EXPECT_EQ(capped[3].size(), QSize(40, 1));
    EXPECT_EQ(PictureBudget::scaledFrom(capped[3]), QSize(4000, 1));
}

} // namespace
