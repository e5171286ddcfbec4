/*
 * Moves a project's stored values into a JSON archive record and from such a record into a new
 * project. The constructor takes a snapshot of a Project, and jsonData writes that snapshot as
 * indented JSON with every value as text. fromJsonData reads such JSON back into a record, and
 * insertProject creates a fresh Project in a context from a record. An invalid date becomes the
 * caller's now when a project is snapshotted.
 */
#include "ProjectArchiveObject.h"

#include "ArchiveValues.h"
#include "core/Project.h"
#include "platform/PictureReader.h"
#include "platform/store/ManagedObjectContext.h"

#include <QJsonDocument>
#include <QJsonObject>

// An invalid last-modified or project date becomes now, and the linked path passes through
// ArchiveValues::orEmpty, so each field holds a value jsonData can write.
ProjectArchiveObject::ProjectArchiveObject(const Project& project, const QDateTime& now)
    : displayOrder(project.displayOrder()),
      lastModified(project.lastModified().isValid() ? project.lastModified() : now),
      linkedPath(ArchiveValues::orEmpty(project.linkedPath())),
      projectDate(project.projectDate().isValid() ? project.projectDate() : now), projectTitle(project.projectTitle()),
      projectType(project.projectType()), uniqueIdentifier(project.uniqueIdentifier())
{
    // An empty picture leaves image unset instead of holding empty bytes.
    if (!project.image().isEmpty())
        image = project.image();
}

std::optional<ProjectArchiveObject> ProjectArchiveObject::fromJsonData(const QByteArray& data, const QDateTime& now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Malformed JSON, or JSON whose top level is an array or a scalar, gives no record.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QString> title = ArchiveValues::string(object, ProjectTitleKey);
    const std::optional<QString> identifier = ArchiveValues::string(object, UniqueIdentifierKey);
    // Title and identifier are the only values a record cannot do without; the other values fall
    // back to what ArchiveValues gives for an absent key.
    if (!ArchiveValues::allStrings(object) || !title || !identifier)
        return std::nullopt;
    ProjectArchiveObject record;
    record.displayOrder = ArchiveValues::integer(object, DisplayOrderKey);
    // The picture is read only when its key is present; otherwise image stays unset.
    if (object.contains(ImageKey))
        record.image = ArchiveValues::base64(object.value(ImageKey).toString());
    record.lastModified = ArchiveValues::date(object, LastModifiedKey, now);
    // An absent linked path is stored as empty text.
    record.linkedPath = ArchiveValues::string(object, LinkedPathKey).value_or(QString(QLatin1String("")));
    record.projectDate = ArchiveValues::date(object, ProjectDateKey, now);
    record.projectTitle = *title;
    record.projectType = ArchiveValues::integer(object, ProjectTypeKey);
    record.uniqueIdentifier = *identifier;
    return record;
}

QByteArray ProjectArchiveObject::jsonData() const
{
    // Numbers are written as decimal text, so display order 3 becomes "3"; this suits a reader
    // that checks every value with ArchiveValues::allStrings.
    QJsonObject object{
        {DisplayOrderKey, QString::number(displayOrder)},
        {LastModifiedKey, ArchiveValues::dateText(lastModified)},
        {LinkedPathKey, linkedPath},
        {ProjectDateKey, ArchiveValues::dateText(projectDate)},
        {ProjectTitleKey, ArchiveValues::orEmpty(projectTitle)},
        {ProjectTypeKey, QString::number(projectType)},
        {UniqueIdentifierKey, ArchiveValues::orEmpty(uniqueIdentifier)},
    };
    // The picture is written as base64 text and is left out when empty, so fromJsonData leaves
    // image unset for it.
    if (image && !image->isEmpty())
        object.insert(ImageKey, QString::fromLatin1(image->toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Identifier, title and order come from the caller and not from the record, so one record can be
// inserted under a new identity or position; every other value is copied from the record.
Project* ProjectArchiveObject::insertProject(ManagedObjectContext* context, const QString& projectId,
                                             const QString& title, qint64 order) const
{
    auto* project = context->insertNew<Project>();
    project->setUniqueIdentifier(projectId);
    project->setDisplayOrder(order);
    // Stored as a cover picked from a file is: a picture wider than a cover is scaled down once, here.
    if (image && !image->isEmpty())
        project->setImage(PictureReader::withinWidthData(*image, Project::CoverWidth));
    project->setLastModified(lastModified);
    project->setLinkedPath(linkedPath);
    project->setProjectDate(projectDate);
    project->setProjectTitle(title);
    project->setProjectType(projectType);
    return project;
}
