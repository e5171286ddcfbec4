/*
 * Checks how pictures are sized and read within a byte budget. PictureBudget::fit shrinks the
 * largest sizes first until their pixels times BytesPerPixel fit. readAll reads encoded pictures
 * under that budget and an optional side cap, and marks each scaled image with its own size. The
 * PictureReader tests cover the scaling helpers withinPixels and withinBox, reading smaller on
 * request, re-encoding stored bytes only past a limit, and accepting only PNG, JPEG, GIF and BMP,
 * each sized from its own header. PictureHeader tests check that what a decoder holds besides the
 * output comes off MaxDecodeBytes and the budget first.
 */
#include "platform/PictureBudget.h"
#include "TestImages.h"
#include "platform/PictureReader.h"

#include <QtEndian>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every budget below is written as a pixel count times this, so the expected sizes read directly
// in pixels.
constexpr qint64 Bytes = PictureBudget::BytesPerPixel;

// Sums width times height over the sizes, counting an invalid size as no pixels. Each product is
// widened before multiplying, so sides up to a million pixels do not overflow int.
qint64 pixelsOf(const QList<QSize>& sizes)
{
    qint64 pixels = 0;
    for (const QSize& size : sizes)
        pixels += size.isValid() ? qint64(size.width()) * size.height() : 0;
    return pixels;
}

TEST(PictureBudgetTest, picturesFillingTheBudgetExactlyKeepTheirSizeAndOnePixelMoreScalesOnlyTheLargest)
{
    // These come to 100 + 800 + 600 = 1,500 pixels, so a budget of exactly 1,500 pixels must
    // return every size unchanged.
    const QList<QSize> sizes = {QSize(10, 10), QSize(40, 20), QSize(20, 30)};
    const qint64 exact = pixelsOf(sizes) * Bytes;
    EXPECT_EQ(PictureBudget::fit(sizes, exact), sizes);

    // One pixel short of 1,500: only the 40x20 picture, at 800 pixels the largest, may give up
    // pixels, and the other two must stay as they were.
    const QList<QSize> over = PictureBudget::fit(sizes, exact - Bytes);
    EXPECT_EQ(over[0], sizes[0]);
    EXPECT_EQ(over[2], sizes[2]) << "the picture of 600 pixels is not the largest";
    // The scaled picture must come out below its 800 pixels, and the total must drop by at least
    // the one missing pixel.
    EXPECT_LT(pixelsOf({over[1]}), 800);
    EXPECT_LE(pixelsOf(over), pixelsOf(sizes) - 1);
    // The scaled picture keeps its aspect: twice as wide as high, to the pixel.
    EXPECT_NEAR(over[1].width(), 2 * over[1].height(), 1);
}

TEST(PictureBudgetTest, manyLargePicturesShareTheBudgetAndSmallOnesAndUnreadableOnesAreLeftAlone)
{
    // Three hundred 2000x2000 pictures overflow the card budget. One 16x16 picture and one invalid
    // size are added to check that neither is touched.
    QList<QSize> sizes(300, QSize(2000, 2000));
    sizes.append(QSize(16, 16));
    sizes.append(QSize());
    const qint64 budget = PictureBudget::CardBytes;
    const QList<QSize> fitted = PictureBudget::fit(sizes, budget);
    // fit returns one size per input, in input order, so the sizes are compared by index.
    ASSERT_EQ(fitted.size(), sizes.size());
    // Whatever the scaling, the result must stay within the budget it was given.
    EXPECT_LE(pixelsOf(fitted) * Bytes, budget);
    EXPECT_EQ(fitted[300], QSize(16, 16));
    EXPECT_FALSE(fitted[301].isValid());
    for (int i = 0; i < 300; ++i) {
        // ASSERT stops at the first stray width, so a single difference is not reported three
        // hundred times.
        ASSERT_NEAR(fitted[i].width(), fitted[0].width(), 1) << "equal pictures are scaled alike";
        EXPECT_EQ(fitted[i].width(), fitted[i].height());
    }
    // Nearly all of the budget is used, not thrown away by rounding.
    EXPECT_GT(pixelsOf(fitted) * Bytes, budget * 99 / 100);
    // Of equal pictures, the text's first is the one scaled: the same card reads the same every time.
    const QList<QSize> equal = PictureBudget::fit({QSize(20, 20), QSize(20, 20), QSize(1, 1)}, 800 * Bytes);
    // 20x20, 20x20 and 1x1 make 801 pixels against 800. Only the first 20x20 drops to 19x19,
    // leaving 361 + 400 + 1 = 762 pixels.
    EXPECT_EQ(equal, QList<QSize>({QSize(19, 19), QSize(20, 20), QSize(1, 1)}));
    // No room at all still leaves every picture a pixel of its own.
    for (const QSize& size : PictureBudget::fit({QSize(300, 100), QSize(5, 5)}, 0))
        EXPECT_GE(size.width() * size.height(), 1);
}

TEST(PictureReaderTest, withinPixelsScalesOnlyPastTheCountAndKeepsTheAspect)
{
    // A size of exactly the count is kept, and a smaller one is never enlarged to fill it.
    EXPECT_EQ(PictureReader::withinPixels(QSize(2048, 2048), 2048 * 2048), QSize(2048, 2048));
    EXPECT_EQ(PictureReader::withinPixels(QSize(10, 10), 1000), QSize(10, 10)) << "never enlarged";
    // One column past 2048x2048 is scaled by its area, so about one pixel comes off each side
    // while the pixels stay within the count and the ratio holds to a thousandth.
    const QSize over = PictureReader::withinPixels(QSize(2049, 2048), 2048 * 2048);
    EXPECT_LE(qint64(over.width()) * over.height(), 2048 * 2048);
    EXPECT_GE(over.width(), 2046);
    EXPECT_NEAR(double(over.width()) / over.height(), 2049.0 / 2048.0, 0.001);
    // A strip a pixel high keeps its height and gives the whole count to its length.
    EXPECT_EQ(PictureReader::withinPixels(QSize(100000, 3), 1000), QSize(1000, 1));
    EXPECT_EQ(PictureReader::withinPixels(QSize(2, 100000), 1000), QSize(1, 1000));
    // An invalid size stays invalid rather than being scaled to something.
    EXPECT_FALSE(PictureReader::withinPixels(QSize(), 10).isValid());

    EXPECT_EQ(PictureReader::withinBox(QSize(300, 100), QSize(300, 100)), QSize(300, 100));
    // withinBox scales by the tighter side: 300/301 of 100 is 99.7, kept as 99, so the result
    // never exceeds the box.
    EXPECT_EQ(PictureReader::withinBox(QSize(301, 100), QSize(300, 100)), QSize(300, 99));
    // 600x100 in a 300x300 box is bound by its width alone, giving half of each side.
    EXPECT_EQ(PictureReader::withinBox(QSize(600, 100), QSize(300, 300)), QSize(300, 50));
    // A scale of 10/100000 would leave the 1-pixel side at zero, so it stays 1 pixel.
    EXPECT_EQ(PictureReader::withinBox(QSize(100000, 1), QSize(10, 10)), QSize(10, 1));
    // An invalid box means no bound, and the size passes through unchanged.
    EXPECT_EQ(PictureReader::withinBox(QSize(600, 100), QSize()), QSize(600, 100)) << "no box, no bound";
}

TEST(PictureReaderTest, picturesAreReadSmallerWhenAskedButNeverLarger)
{
    const QByteArray png = solidPng(30, 20, Qt::blue);
    // With no size asked, and with the picture's own size, the picture is read as it is.
    EXPECT_EQ(PictureReader::read(png).size(), QSize(30, 20));
    EXPECT_EQ(PictureReader::read(png, QSize(30, 20)).size(), QSize(30, 20));
    EXPECT_EQ(PictureReader::read(png, QSize(15, 10)).size(), QSize(15, 10));
    // Past the size read whole, the reader scales as it reads.
    const QImage large = PictureReader::read(solidPng(2049, 2048, Qt::blue), QSize(1024, 1023));
    EXPECT_EQ(large.size(), QSize(1024, 1023));
    EXPECT_EQ(large.pixelColor(512, 512), QColor(Qt::blue));
    // A request larger than the picture on either side returns the picture at its own size, never
    // larger.
    EXPECT_EQ(PictureReader::read(png, QSize(31, 10)).size(), QSize(30, 20)) << "wider than itself";
    EXPECT_EQ(PictureReader::read(png, QSize(15, 21)).size(), QSize(30, 20)) << "higher than itself";
    // Bytes that are no picture read as a null image, and empty bytes give an invalid size.
    EXPECT_TRUE(PictureReader::read(QByteArray("no picture")).isNull());
    EXPECT_FALSE(PictureReader::size(QByteArray()).isValid());
}

TEST(PictureReaderTest, storedPictureIsScaledJustPastTheLargestAndOtherBytesAreKeptAsTheyCame)
{
    // 64x32 = 2,048 pixels is the limit that both stored pictures are measured against.
    const qint64 largest = 64 * 32;
    // Compressed as another program might have, so that nothing we encoded could pass for it.
    const QByteArray at = solidPng(64, 32, Qt::red, QImage::Format_ARGB32, 100);
    // At exactly the limit the bytes must come back identical; any re-encoding would change the
    // quality-100 compression and fail this comparison.
    EXPECT_EQ(PictureReader::withinPixelsData(at, largest), at);
    const QByteArray over = solidPng(65, 32, Qt::red);
    // One column over the limit, the bytes are re-encoded smaller. The ratio 65/32 is checked
    // loosely because whole sides cannot hold it exactly.
    const QByteArray stored = PictureReader::withinPixelsData(over, largest);
    const QImage image = QImage::fromData(stored);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(qint64(image.width()) * image.height(), largest);
    EXPECT_NEAR(double(image.width()) / image.height(), 65.0 / 32.0, 0.04);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));

    const QByteArray words("no picture at all");
    // Bytes that do not decode are returned as they came, even against a limit of one pixel.
    EXPECT_EQ(PictureReader::withinPixelsData(words, 1), words);
    // withinWidthData works on width alone: 300 wide is kept byte for byte, and 301 is brought
    // down to 300.
    EXPECT_EQ(PictureReader::withinWidthData(solidPng(300, 900, Qt::red), 300), solidPng(300, 900, Qt::red));
    EXPECT_EQ(QImage::fromData(PictureReader::withinWidthData(solidPng(301, 900, Qt::red), 300)).width(), 300);
}

TEST(PictureBudgetTest, picturesReadPastTheBudgetAreScaledAndMarkedAndTheRestAreRead)
{
    const QList<QByteArray> pictures = {solidPng(40, 20, Qt::blue), QByteArray("not a picture"),
                                        solidPng(10, 10, Qt::green), solidPng(4000, 1, Qt::red)};
    // With no cap and no budget, every picture is read at its own size, nothing is marked, and
    // bytes that are no picture leave a null image in their slot.
    const QList<QImage> own = PictureBudget::readAll(pictures);
    ASSERT_EQ(own.size(), 4);
    EXPECT_EQ(own[0].size(), QSize(40, 20));
    EXPECT_TRUE(own[1].isNull());
    EXPECT_FALSE(PictureBudget::scaledFrom(own[0]).isValid());

    // A budget of 1,700 pixels: the 10x10 picture takes 100, leaving 1,600 to split between 40x20
    // and 4000x1. Each gets 800, so 40x20 fits exactly and 4000x1 becomes 800x1.
    const QList<QImage> budgeted = PictureBudget::readAll(pictures, 0, (100 + 800 + 800) * Bytes);
    EXPECT_EQ(budgeted[2].size(), QSize(10, 10));
    EXPECT_EQ(budgeted[0].size(), QSize(40, 20)) << "800 pixels are an equal share of the 1,600 left";
    EXPECT_EQ(budgeted[3].size(), QSize(800, 1));
    // The scaled picture carries its original size as a mark, and the read-back colour shows it
    // was really decoded.
    EXPECT_EQ(PictureBudget::scaledFrom(budgeted[3]), QSize(4000, 1));
    EXPECT_EQ(budgeted[3].pixelColor(400, 0), QColor(Qt::red));
    // The mark travels with the picture's PNG; a mark that is no size is none.
    EXPECT_EQ(PictureBudget::scaledFrom(QImage::fromData(encodePng(budgeted[3]))), QSize(4000, 1));
    // Each mark here fails to parse as a width x height pair: letters, a zero side, a single
    // number, or three parts. Each must read as no mark.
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

// Encodes an image in memory with Qt's writer for the named format; progressive matters only to
// writers that support it.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// Fills the image with a hue that varies by position, so lossy encoders see real detail. For
// example, pixel (10, 5) gets hue 70 + 15 = 85.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor::fromHsv((x * 7 + y * 3) % 360, 200, 220));
    return image;
}

TEST(PictureReaderTest, onlyPngJpegGifAndBmpArePicturesAndEachIsSizedFromItsOwnHeader)
{
    const QImage image = pattern(30, 20);
    // Each format is written by Qt, then sized, read and named by the reader's own header parsing.
    for (const char* format : {"png", "jpeg", "bmp"}) {
        const QByteArray bytes = encoded(image, format);
        EXPECT_EQ(PictureReader::size(bytes), QSize(30, 20)) << format;
        EXPECT_EQ(PictureReader::read(bytes).size(), QSize(30, 20)) << format;
        EXPECT_EQ(PictureReader::header(bytes).formatName(), QByteArray(format));
    }
    // A BMP written top-down gives its height as a negative number.
    QByteArray topDown = encoded(image, "bmp");
    // Writes -20 over the BMP height, which the lambda below also places four bytes after its
    // width offset of 18.
    qToLittleEndian<qint32>(-20, topDown.data() + 22);
    EXPECT_EQ(PictureReader::size(topDown), QSize(30, 20));
    // Sides of a million pixels are the longest any decoder here makes; one more, or none, is no picture.
    const auto withSides = [](QByteArray bytes, qsizetype at, qint32 width, qint32 height, bool bigEndian) {
        if (bigEndian) {
            qToBigEndian<qint32>(width, bytes.data() + at);
            qToBigEndian<qint32>(height, bytes.data() + at + 4);
        } else {
            qToLittleEndian<qint32>(width, bytes.data() + at);
            qToLittleEndian<qint32>(height, bytes.data() + at + 4);
        }
        return PictureHeader::read(bytes).size();
    };
    const QByteArray pngBytes = encoded(image, "png");
    EXPECT_EQ(withSides(pngBytes, 16, 1000000, 1, true), QSize(1000000, 1));
    EXPECT_FALSE(withSides(pngBytes, 16, 1000001, 1, true).isValid());
    EXPECT_FALSE(withSides(pngBytes, 16, 1, 1000001, true).isValid());
    const QByteArray bmpBytes = encoded(image, "bmp");
    // A BMP height of -1000000 is top-down and counts as 1000000; a million is accepted on either
    // side, one more is not, and zero height is not a picture.
    EXPECT_EQ(withSides(bmpBytes, 18, 1000000, -1000000, false), QSize(1000000, 1000000));
    EXPECT_FALSE(withSides(bmpBytes, 18, 1000001, 1, false).isValid());
    EXPECT_FALSE(withSides(bmpBytes, 18, 1, 1000001, false).isValid());
    EXPECT_FALSE(withSides(bmpBytes, 18, 30, 0, false).isValid());
    // The BMP height ends at byte 22 + 4 = 26, so 26 bytes are enough to size it and 25 are not.
    EXPECT_EQ(PictureReader::size(bmpBytes.first(26)), QSize(30, 20)) << "the info header's sides are all it needs";
    EXPECT_FALSE(PictureReader::size(bmpBytes.first(25)).isValid());

    // Formats Qt reads but a writer's pictures do not come in.
    QTemporaryDir dir;
    // A readable PNG is written to a temporary file so one of the crafted SVGs can be given its
    // path.
    const QString png = dir.filePath(QStringLiteral("secret.png"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(image, "png"));
    file.close();
    // Each input is either a format outside the four or a signature cut short. Each must fail to
    // size and read null, whether or not a size is asked.
    for (const QByteArray& other :
         {CraftedPictures::svg(), CraftedPictures::svg(png), CraftedPictures::deflated(CraftedPictures::svg(), true),
          "<?xml version=\"1.0\"?>" + CraftedPictures::svg(), encoded(image, "ppm"), encoded(image, "xpm"),
          QByteArray("BM"), QByteArray("GIF89a\x10\x00"), QByteArray("\x89PNG\r\n\x1a\n", 8)}) {
        EXPECT_FALSE(PictureReader::size(other).isValid()) << other.left(40).toStdString();
        EXPECT_TRUE(PictureReader::read(other).isNull()) << other.left(40).toStdString();
        EXPECT_TRUE(PictureReader::read(other, QSize(8, 8)).isNull()) << other.left(40).toStdString();
    }
}

TEST(PictureReaderTest, gifIsTheSizeOfItsLogicalScreenNotOfItsFirstFrame)
{
    const QByteArray gif = CraftedPictures::gifWithScreen(64, 48);
    // The crafted GIF is 35 bytes, yet it must report its 64x48 logical screen.
    EXPECT_EQ(gif.size(), 35);
    EXPECT_EQ(PictureReader::size(gif), QSize(64, 48));
    EXPECT_EQ(PictureReader::read(gif).size(), QSize(64, 48)) << "the decoder makes the whole screen";
    EXPECT_EQ(PictureReader::read(gif, QSize(32, 24)).size(), QSize(32, 24));
    // A 5790x5790 screen is decoded whole, so the decoder cannot scale while reading. Its fixed
    // cost is the full 5790 * 5790 * 4 = 134,096,400 bytes.
    const PictureHeader big = PictureReader::header(CraftedPictures::gifWithScreen(5790, 5790));
    EXPECT_EQ(big.size(), QSize(5790, 5790));
    EXPECT_FALSE(big.readsScaled());
    EXPECT_EQ(big.fixedBytes(), qint64(5790) * 5790 * 4) << "made whole however small it is asked";
    // A zero screen side is no picture, but a one-pixel side is.
    EXPECT_FALSE(PictureReader::size(CraftedPictures::gifWithScreen(0, 48)).isValid());
    EXPECT_FALSE(PictureReader::size(CraftedPictures::gifWithScreen(64, 0)).isValid());
    EXPECT_EQ(PictureReader::size(CraftedPictures::gifWithScreen(64, 1)), QSize(64, 1));
    // The 13 bytes are the 6-byte signature plus the 7-byte screen descriptor; one byte fewer
    // loses the height.
    EXPECT_EQ(PictureReader::size(gif.first(13)), QSize(64, 48)) << "the screen descriptor is all it needs";
    EXPECT_FALSE(PictureReader::size(gif.first(12)).isValid());
}

TEST(PictureReaderTest, compressedTextOfAPngIsNeverInflatedToSizeOrShowIt)
{
    const QByteArray plain = solidPng(20, 10, Qt::red);
    // 16 MB of text in 16 KB.
    const QByteArray bomb = CraftedPictures::pngWithCompressedText(plain, qsizetype(4) << 20, 4);
    ASSERT_LT(bomb.size(), 64 * 1024);
    // This confirms the crafted chunk really expands under Qt's own reader, so the later checks
    // are meaningful.
    ASSERT_FALSE(QImage::fromData(bomb).text(QStringLiteral("Comment")).isEmpty()) << "Qt's own reader inflates it";
    EXPECT_EQ(PictureReader::size(bomb), QSize(20, 10));
    const QImage image = PictureReader::read(bomb);
    EXPECT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));
    // The reader returns no text at all, proving the chunk was dropped before decoding rather than
    // inflated and discarded.
    EXPECT_TRUE(image.text().isEmpty()) << "the text never reached the decoder";
    EXPECT_EQ(PictureReader::read(bomb, QSize(10, 5)).size(), QSize(10, 5));
}

TEST(PictureReaderTest, jpegHeldWholeByItsDecoderCountsEveryCoefficientAndEveryScan)
{
    const QImage image = pattern(64, 48);
    const PictureHeader sequential = PictureReader::header(encoded(image, "jpeg"));
    // A single-scan sequential JPEG is decoded row by row, so it holds no coefficients.
    EXPECT_EQ(sequential.scanCount(), 1);
    EXPECT_FALSE(sequential.isProgressive());
    EXPECT_EQ(sequential.coefficientBytes(), 0) << "decoded row by row";
    const QByteArray progressiveBytes = encoded(image, "jpeg", true);
    const PictureHeader progressive = PictureReader::header(progressiveBytes);
    EXPECT_TRUE(progressive.isProgressive());
    EXPECT_GT(progressive.scanCount(), 1);
    EXPECT_GT(progressive.coefficientBytes(), 0);
    EXPECT_EQ(PictureReader::read(progressiveBytes).size(), QSize(64, 48));
    EXPECT_EQ(PictureReader::read(progressiveBytes, QSize(16, 12)).size(), QSize(16, 12));
    // 16x12 is two eighths of 64x48, so it is decoded directly at that size. The cost is the
    // output plus the coefficients.
    EXPECT_EQ(progressive.decodeBytes(QSize(16, 12)), 16 * 12 * 4 + progressive.coefficientBytes())
        << "two eighths of its size";
    // 20x15 is no whole eighth, so it is decoded at the next eighth up, 24x18, and then scaled.
    // The 24x18 buffer is counted as well.
    EXPECT_EQ(progressive.decodeBytes(QSize(20, 15)), 20 * 15 * 4 + progressive.coefficientBytes() + 24 * 18 * 4)
        << "decoded at three eighths, then scaled";

    // Coefficients: 64 of two bytes a block, each component's blocks in whole units of its sampling.
    EXPECT_EQ(PictureHeader::read(CraftedPictures::jpegHeader(16, 16, 3, 2, true, true)).coefficientBytes(),
              (4 + 1 + 1) * 128);
    // At 128 bytes a block, 16x16 gives 4 + 1 + 1 blocks. At 17x17 one pixel past a whole unit
    // adds a whole unit: 16 + 4 + 4 blocks.
    EXPECT_EQ(PictureHeader::read(CraftedPictures::jpegHeader(17, 17, 3, 2, true, true)).coefficientBytes(),
              (16 + 4 + 4) * 128);
    EXPECT_EQ(PictureHeader::read(CraftedPictures::jpegHeader(16, 8, 1, 2, false)).coefficientBytes(), 2 * 128)
        << "a sequential JPEG of several scans is held whole too";
    // Sequential with one scan costs nothing extra, and a JPEG with no scan at all is rejected.
    EXPECT_EQ(PictureHeader::read(CraftedPictures::jpegHeader(16, 8, 1, 1, false)).coefficientBytes(), 0);
    EXPECT_FALSE(PictureReader::size(CraftedPictures::jpegHeader(16, 8, 1, 0, false)).isValid()) << "no scan";
    // A table before the frame is no frame, whatever its bytes look like.
    QByteArray tableFirst = CraftedPictures::jpegHeader(16, 8, 1, 1, false);
    // Inserts a table segment ahead of the frame; the size must still come from the real frame,
    // 16x8.
    tableFirst.insert(2, QByteArray("\xFF\xC4\x00\x0B\x08\x00\x20\x00\x20\x01\x01\x11\x00", 13));
    EXPECT_EQ(PictureReader::size(tableFirst), QSize(16, 8));

    // Exactly the most a decoder may hold: 16,384 x 8,192 in one component; one row of blocks more is no picture.
    EXPECT_EQ(PictureReader::header(CraftedPictures::jpegHeader(16384, 8192, 1, 10, true)).coefficientBytes(),
              PictureReader::MaxDecodeBytes);
    // 8200 high needs 1,025 rows of 8-pixel blocks instead of 1,024, which is one row too many.
    EXPECT_FALSE(PictureReader::size(CraftedPictures::jpegHeader(16384, 8200, 1, 10, true)).isValid());
    // At that size, sixteen scans are the most a decoder may take.
    EXPECT_TRUE(PictureReader::size(CraftedPictures::jpegHeader(16384, 8192, 1, 16, true)).isValid());
    // Sixteen scans are accepted and seventeen are not, because scans add to the cost.
    EXPECT_FALSE(PictureReader::size(CraftedPictures::jpegHeader(16384, 8192, 1, 17, true)).isValid());
    EXPECT_TRUE(PictureReader::size(CraftedPictures::jpegHeader(1024, 1024, 3, 100, true)).isValid());
    // Three components with 100 scans pass at 1024x1024 but not at 4096x4096, so the scan cost
    // grows with the picture's size.
    EXPECT_FALSE(PictureReader::size(CraftedPictures::jpegHeader(4096, 4096, 3, 100, true)).isValid());

    const QByteArray huge = CraftedPictures::jpegHeader(20000, 20000, 3, 2, true);
    EXPECT_LT(huge.size(), 200);
    // 20000 / 8 = 2,500 blocks a side across three components, held at full size whatever is
    // asked, so even a 100x100 read is null.
    EXPECT_EQ(PictureHeader::read(huge).coefficientBytes(), qint64(2500) * 2500 * 3 * 128);
    EXPECT_FALSE(PictureReader::size(huge).isValid()) << "held at full size, whatever size it is asked";
    EXPECT_TRUE(PictureReader::read(huge, QSize(100, 100)).isNull());
}

TEST(PictureReaderTest, pictureOfExactlyTheCardsBudgetIsShownAndOneRowMoreIsNot)
{
    const QImage whole = PictureReader::read(CraftedPictures::largePng(8192, 8192, Qt::darkGreen));
    // 8192x8192 is read whole; one row more makes a whole read null, yet it still reads when asked
    // for 4096x4096.
    EXPECT_EQ(whole.size(), QSize(8192, 8192)) << "Qt's limit agrees with ours";
    EXPECT_EQ(whole.pixelColor(4000, 4000), QColor(Qt::darkGreen));
    const QByteArray over = CraftedPictures::largePng(8192, 8193, Qt::darkGreen);
    EXPECT_TRUE(PictureReader::read(over).isNull());
    EXPECT_EQ(PictureReader::read(over, QSize(4096, 4096)).size(), QSize(4096, 4096));
}

TEST(PictureBudgetTest, whatADecoderHoldsBesidesThePictureComesOffTheBudgetFirst)
{
    // Three GIFs whose screens are made whole: room for two, and what is left for the PNG.
    const QByteArray gif = CraftedPictures::gifWithScreen(100, 100);
    const QList<QByteArray> pictures = {gif, gif, gif, solidPng(10, 10, Qt::red)};
    // Each 100x100 GIF costs its whole screen. Two of them take 20,000 pixels, leaving 100: the
    // third GIF is skipped, and the 10x10 PNG fits exactly.
    const QList<QImage> fitting = PictureBudget::readAll(pictures, 0, 2 * 100 * 100 * Bytes + 100 * Bytes);
    EXPECT_EQ(fitting[0].size(), QSize(100, 100));
    EXPECT_EQ(fitting[1].size(), QSize(100, 100));
    EXPECT_TRUE(fitting[2].isNull()) << "left out: its decoder alone takes more than is left";
    EXPECT_EQ(fitting[3].size(), QSize(10, 10));
    // With 99 pixels left, the PNG is scaled below 100 pixels instead of being dropped.
    const QList<QImage> tight = PictureBudget::readAll(pictures, 0, 2 * 100 * 100 * Bytes + 99 * Bytes);
    EXPECT_EQ(tight[1].size(), QSize(100, 100));
    EXPECT_LT(tight[3].width() * tight[3].height(), 100);
    EXPECT_FALSE(tight[3].isNull());

    // A progressive JPEG's coefficients count at full size, however small it is read.
    const QByteArray jpeg = encoded(pattern(64, 48), "jpeg", true);
    const qint64 coefficients = PictureReader::header(jpeg).coefficientBytes();
    // The budget is the coefficients plus the full picture: exactly enough reads 64x48. One pixel
    // less scales the read, and less than the coefficients alone leaves no picture.
    EXPECT_EQ(PictureBudget::readAll({jpeg}, 0, coefficients + 64 * 48 * Bytes)[0].size(), QSize(64, 48));
    const QImage scaled = PictureBudget::readAll({jpeg}, 0, coefficients + 64 * 48 * Bytes - Bytes)[0];
    EXPECT_LT(scaled.width(), 64);
    EXPECT_EQ(PictureBudget::scaledFrom(scaled), QSize(64, 48));
    EXPECT_TRUE(PictureBudget::readAll({jpeg}, 0, coefficients - 1)[0].isNull());
}

} // namespace
