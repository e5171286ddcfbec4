// A manuscript of eight Story cards, each holding one photograph of 5,790 x 5,790 pixels (a megabyte of PNG all
// told, 134 MB each once decoded): compiled and shown, then written out as DOCX. Reports the growth of the
// process's peak resident size ("peak_growth_MB"): run it alone (--benchmark_filter) for a figure of its own.
// Goal: the compiled view under 400 MB of growth, and the DOCX carrying each picture's own bytes.
#include "BenchCompiledView.h"
#include "BenchPicture.h"
#include "PeakMemory.h"
#include "TestStore.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "export/AttributedStringExport.h"
#include "export/SSZipArchive.h"
#include "platform/Delays.h"
#include "platform/ProgressHud.h"
#include "platform/text/TextAttachment.h"
#include "richtext/RichTextDocumentFormat.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <benchmark/benchmark.h>

namespace {

const QString ProjectId = QStringLiteral("00000000-0000-0000-0000-0000000000CC");
constexpr int Cards = 8;
constexpr int Side = 5790;

// A card body holding the picture's bytes as they were stored, without ever decoding them here.
QByteArray bodyWithPicture(const QByteArray& png)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    cursor.insertText(QStringLiteral("The harbour at dawn."));
    cursor.insertBlock();
    QTextImageFormat picture;
    picture.setName(QStringLiteral("stored"));
    picture.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::ImageClass));
    picture.setProperty(TextAttachment::FileContents, png);
    cursor.insertImage(picture);
    return *RichTextDocumentFormat::getData(text, std::nullopt);
}

QList<QByteArray> fillCards(ManagedObjectContext* context)
{
    QList<QByteArray> pictures;
    for (int i = 0; i < Cards; ++i) {
        pictures.append(oneColourPng(Side, Side, QColor::fromHsv(i * 40, 160, 200)));
        auto* card = context->insertNew<ProjectItem>();
        card->setUniqueIdentifier(QStringLiteral("PHOTO-%1").arg(i));
        card->setProjectId(ProjectId);
        card->setParentItemId(ItemIds::Top);
        card->setItemType(ProjectItemTypes::Story);
        card->setItemFormat(ProjectItemFormats::Text);
        card->setDisplayOrder(i + 1);
        auto* document = context->insertNew<ProjectItemDocument>();
        document->setUniqueIdentifier(QStringLiteral("PHOTO-DOC-%1").arg(i));
        document->setProjectId(ProjectId);
        document->setParentItemId(card->uniqueIdentifier());
        document->setMimetype(DocumentMimeTypes::RichText);
        document->setContent(bodyWithPicture(pictures.last()));
    }
    context->save();
    return pictures;
}

// The media of a DOCX, in the order they were written, when each one's bytes are one of pictures.
bool docxCarriesStoredBytes(const QString& path, const QList<QByteArray>& pictures)
{
    QTemporaryDir unpacked;
    if (!SSZipArchive::unzipFileAtPath(path, unpacked.path()))
        return false;
    const QDir media(unpacked.filePath(QStringLiteral("word/media")));
    const QStringList files = media.entryList(QDir::Files, QDir::Name);
    if (files.size() != pictures.size())
        return false;
    for (const QString& name : files) {
        QFile file(media.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !pictures.contains(file.readAll()))
            return false;
    }
    return true;
}

void BM_CompileManyPictures(benchmark::State& state)
{
    Delays::setFactor(0);
    TestStore store;
    const QList<QByteArray> pictures = fillCards(store.context());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Manuscript.docx"));
    const PeakMemory peak;
    for (auto _ : state) {
        BenchCompiledView view(store.context(), ProjectId, ItemIds::Top, 600000);
        const bool exported = view.arrived() && AttributedStringExport::exportDataToFile(view.shown(), path,
                                                                                         AttributedStringExport::DOCX);
        state.PauseTiming();
        const bool whole = exported && docxCarriesStoredBytes(path, pictures);
        view.close();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the manuscript's DOCX does not carry every picture as it was stored");
            break;
        }
    }
    state.counters["peak_growth_MB"] = peak.growthMB();
    ProgressHud::reset();
}

} // namespace

BENCHMARK(BM_CompileManyPictures)->Unit(benchmark::kMillisecond)->Iterations(1);
