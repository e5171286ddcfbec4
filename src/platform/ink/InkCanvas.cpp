/*
 * Implements a widget that draws and erases ink strokes from mouse, tablet and, when enabled,
 * touch input. Pointer events go through beginInput, continueInput and endInput, which share
 * m_input, the optional state of the gesture in progress. A pen gesture grows a stroke and pushes
 * it as one Add command when it ends. An eraser gesture pushes one Erase command for each stroke
 * it hits, grouped into one undo macro. insertStroke and removeStroke change the drawing, keep
 * m_cost in step with it, and refresh the tile cache and the affected part of the view.
 */
#include "InkCanvas.h"

#include "InkLimits.h"
#include "InkRenderer.h"
#include "InkStrokeCommand.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

InkCanvas::InkCanvas(QWidget* parent) : QWidget(parent)
{
    // The limit can only be set on an empty stack.
    m_undo.setUndoLimit(MaxUndoOperations);
    // paintEvent fills every exposed rectangle itself, so no background needs to be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With tracking off, no tablet moves arrive while the stylus hovers without touching.
    setAttribute(Qt::WA_TabletTracking, false);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Tiles finished later repaint just their own rectangle.
    connect(&m_tiles, &InkTileCache::tileReady, this, qOverload<const QRect&>(&QWidget::update));
}

// The gesture and the undo history are dropped along with the old drawing, and the cost is
// recomputed from the new one.
void InkCanvas::setDrawing(InkDrawing drawing)
{
    m_input.reset();
    m_undo.clear();
    m_drawing = std::move(drawing);
    m_cost = m_drawing.cost();
    m_tiles.clear();
    update();
}

void InkCanvas::setTool(InkTool tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    emit toolChanged(tool);
}

void InkCanvas::setInkColor(QColor color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    emit inkColorChanged(color);
}

void InkCanvas::setInkWidth(float width)
{
    // A non-finite width falls back to the default before clamping, so NaN becomes DefaultInkWidth
    // kept within the limits.
    m_width = std::clamp(std::isfinite(width) ? width : DefaultInkWidth, InkLimits::MinWidth, InkLimits::MaxWidth);
}

void InkCanvas::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_tiles.setDark(dark);
    update();
}

void InkCanvas::setZoomScale(qreal zoom)
{
    // A non-finite zoom becomes 1.0 before clamping; an unchanged zoom repaints nothing.
    zoom = std::clamp(std::isfinite(zoom) ? zoom : 1.0, MinZoom, MaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    update();
}

void InkCanvas::undo()
{
    // Undo and redo are ignored while a gesture is under way, since an eraser macro may still be
    // open.
    if (!m_input)
        m_undo.undo();
}

void InkCanvas::redo()
{
    if (!m_input)
        m_undo.redo();
}

QRect InkCanvas::viewArea(const QRectF& drawingArea) const
{
    // Converts drawing coordinates to view pixels and keeps only the part inside the widget.
    const QRectF scaled(drawingArea.topLeft() * m_zoom, drawingArea.size() * m_zoom);
    // Antialiasing spills a pixel or so past the exact bounds.
    return scaled.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(rect());
}

void InkCanvas::insertStroke(size_t index, const InkStroke& stroke)
{
    // An index past the end is clamped, so the stroke goes on top.
    index = std::min(index, m_drawing.strokeCount());
    const bool onTop = index == m_drawing.strokeCount();
    m_drawing.insert(index, stroke);
    m_cost += stroke.cost();
    // A stroke on top can be painted over the cached tiles; one put back beneath others needs them redrawn.
    if (onTop)
        m_tiles.addStroke(stroke);
    else
        m_tiles.invalidate(stroke.bounds());
    update(viewArea(stroke.bounds()));
    emit drawingChanged();
}

void InkCanvas::removeStroke(size_t index)
{
    // An out-of-range index is ignored.
    if (index >= m_drawing.strokeCount())
        return;
    const InkStroke removed = m_drawing.removeAt(index);
    m_cost -= removed.cost();
    m_tiles.invalidate(removed.bounds());
    update(viewArea(removed.bounds()));
    emit drawingChanged();
}

void InkCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette().color(backgroundRole()));
    // Geometry is set on every paint so the tiles follow the current zoom and device pixel ratio.
    m_tiles.setGeometry(m_zoom, devicePixelRatioF());
    m_tiles.paint(painter, exposed, m_drawing);
    // Only a pen gesture has a preview. Its stroke is painted in drawing coordinates over the
    // tiles, clipped to the exposed area.
    if (m_input && m_input->tool == InkTool::Pen && !m_input->stroke.isEmpty()) {
        painter.setClipRect(exposed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(m_zoom, m_zoom);
        const QRectF area(toDrawing(exposed.topLeft()), QSizeF(exposed.size()) / m_zoom);
        InkRenderer::paintStrokePart(painter, m_input->stroke, area, m_zoom * devicePixelRatioF(), m_dark);
    }
}

bool InkCanvas::ignoresDevice(const QInputDevice* device) const
{
    // Touch input is ignored unless finger drawing is on; an event without a device is never
    // ignored.
    return device && device->type() == QInputDevice::DeviceType::TouchScreen && !m_fingerDrawing;
}

void InkCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ignoresDevice(event->device())) {
        event->ignore();
        return;
    }
    // A release that never came (the grab was lost to a dialog, say) must not leave the pen stuck.
    if (m_input)
        endInput();
    // A mouse reports no pressure: it draws at full width.
    beginInput(m_tool, event->position(), 1.0f, event->timestamp());
}

void InkCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_input || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    continueInput(event->position(), 1.0f, event->timestamp());
}

void InkCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_input || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The release position is added as the last point before the gesture ends.
    continueInput(event->position(), 1.0f, event->timestamp());
    endInput();
}

void InkCanvas::tabletEvent(QTabletEvent* event)
{
    const bool hasPressure =
        event->pointingDevice() && event->pointingDevice()->capabilities().testFlag(QInputDevice::Capability::Pressure);
    // A device without pressure support draws at full pressure.
    const float pressure = hasPressure ? float(event->pressure()) : 1.0f;
    // Accepted, so that no mouse event is made from it as well.
    event->accept();
    switch (event->type()) {
    case QEvent::TabletPress: {
        if (m_input)
            endInput();
        // The eraser end of a stylus erases whatever tool is chosen.
        const bool eraserEnd = event->pointerType() == QPointingDevice::PointerType::Eraser;
        beginInput(eraserEnd ? InkTool::Eraser : m_tool, event->position(), pressure, event->timestamp());
        break;
    }
    case QEvent::TabletMove:
        if (m_input)
            continueInput(event->position(), pressure, event->timestamp());
        break;
    case QEvent::TabletRelease:
        if (m_input) {
            continueInput(event->position(), pressure, event->timestamp());
            endInput();
        }
        break;
    default:
        event->ignore();
        break;
    }
}

void InkCanvas::hideEvent(QHideEvent* event)
{
    // What was drawn so far is kept, as if the pen had been lifted.
    if (m_input)
        endInput();
    QWidget::hideEvent(event);
}

void InkCanvas::beginInput(InkTool tool, QPointF viewPosition, float pressure, quint64 timestamp)
{
    // The stroke is always a pen stroke in the current colour and width. startTimestamp anchors
    // the per-point times.
    m_input = Input{tool, InkStroke(InkKind::Pen, m_color, m_width), viewPosition, timestamp, false};
    if (tool == InkTool::Pen)
        addPoint(viewPosition, pressure, timestamp);
    else
        eraseAlong(viewPosition, viewPosition);
}

void InkCanvas::continueInput(QPointF viewPosition, float pressure, quint64 timestamp)
{
    // A repeated position adds no point and erases nothing new.
    if (viewPosition == m_input->lastView)
        return;
    if (m_input->tool == InkTool::Pen) {
        // On false, addPoint has already ended the gesture and m_input is empty, so lastView must
        // not be touched.
        if (!addPoint(viewPosition, pressure, timestamp))
            return;
    } else {
        eraseAlong(m_input->lastView, viewPosition);
    }
    m_input->lastView = viewPosition;
}

// Checks both the stroke count and the total cost, counting the stroke as it would be with the
// next point added.
bool InkCanvas::hasRoomFor(const InkStroke& stroke, QPointF next) const
{
    // As the stroke will hold it, so that the sum is the one a reader makes of the stored drawing.
    next = QPointF(float(std::clamp(next.x(), qreal(-InkLimits::MaxCoordinate), qreal(InkLimits::MaxCoordinate))),
                   float(std::clamp(next.y(), qreal(-InkLimits::MaxCoordinate), qreal(InkLimits::MaxCoordinate))));
    const QPointF step = stroke.isEmpty() ? QPointF() : next - stroke.points().back().position();
    // The new length is the stroke's length plus the step from its last point, and the new point
    // count is its count plus one.
    const double length = stroke.length() + std::hypot(step.x(), step.y());
    return m_drawing.strokeCount() < InkLimits::MaxStrokes &&
           m_cost + InkLimits::strokeCost(stroke.width(), stroke.points().size() + 1, length) <= InkLimits::MaxCost;
}

bool InkCanvas::addPoint(QPointF viewPosition, float pressure, quint64 timestamp)
{
    InkStroke& stroke = m_input->stroke;
    const QPointF at = toDrawing(viewPosition);
    if (!hasRoomFor(stroke, at)) {
        endInput();
        emit inkLimitReached();
        return false;
    }
    // Times are milliseconds from the start of the gesture, and one earlier than the start counts
    // as zero. For example, 1500 ms after the start gives 1.5 s.
    const float seconds =
        float(timestamp >= m_input->startTimestamp ? timestamp - m_input->startTimestamp : 0) / 1000.0f;
    stroke.append(InkPoint{float(at.x()), float(at.y()), pressure, seconds});
    const InkPoint& added = stroke.points().back();
    const InkPoint& previous = stroke.points().size() > 1 ? stroke.points()[stroke.points().size() - 2] : added;
    const qreal half = stroke.width() / 2.0;
    // The repaint box covers the new segment, widened by half the stroke width on each side.
    const QRectF segment =
        QRectF(previous.position(), added.position()).normalized().adjusted(-half, -half, half, half);
    update(viewArea(segment));
    return true;
}

void InkCanvas::eraseAlong(QPointF fromView, QPointF toView)
{
    const QPointF from = toDrawing(fromView);
    const QPointF to = toDrawing(toView);
    // Samples close enough together that no stroke slips between two of them.
    const qreal length = std::hypot(to.x() - from.x(), to.y() - from.y());
    // Samples sit at most half the eraser radius apart. For example, a drag ten times the radius
    // long gives ceil(10 / 0.5) = 20 steps and 21 samples, capped at 10000 steps.
    const int steps = std::clamp(int(std::ceil(length / (EraserRadius / 2.0))), 1, 10000);
    for (int step = 0; step <= steps; ++step) {
        const QPointF at = from + (to - from) * (qreal(step) / steps);
        // The loop ends only once strokeAt finds nothing at this point, so each pushed Erase must
        // take its stroke out of the drawing.
        for (qsizetype index = m_drawing.strokeAt(at, EraserRadius); index >= 0;
             index = m_drawing.strokeAt(at, EraserRadius)) {
            // One sweep of the eraser is one step of undo.
            if (!m_input->erased)
                m_undo.beginMacro(QStringLiteral("Erase"));
            m_input->erased = true;
            m_undo.push(new InkStrokeCommand(this, InkStrokeCommand::Change::Erase, size_t(index),
                                             m_drawing.strokes()[size_t(index)]));
        }
    }
}

void InkCanvas::endInput()
{
    Input input = std::move(*m_input);
    // m_input is cleared before anything is pushed, so undo and redo work again once the gesture
    // is recorded.
    m_input.reset();
    if (input.tool == InkTool::Eraser) {
        // The macro exists only if this sweep erased something.
        if (input.erased)
            m_undo.endMacro();
        return;
    }
    if (input.stroke.isEmpty())
        return;
    // The index is the current stroke count, so the new stroke goes on top.
    m_undo.push(
        new InkStrokeCommand(this, InkStrokeCommand::Change::Add, m_drawing.strokeCount(), std::move(input.stroke)));
}
