// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDrawPanel.h"

#include "Brush.h"
#include "Graphics.h"
#include "ResourceIds.h"
#include "Resources.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

constexpr int kMargin = 10;

} // namespace

CDrawPanel::CDrawPanel(QWidget* parent)
    : CDrawPanel(StyleCatalogue::Shared(), parent)
{
}

CDrawPanel::CDrawPanel(std::span<const res::EmbeddedFont> fonts, QWidget* parent)
    : CDrawPanel(std::make_shared<const StyleCatalogue>(fonts), parent)
{
}

CDrawPanel::CDrawPanel(std::shared_ptr<const StyleCatalogue> catalogue, QWidget* parent)
    : QWidget(parent)
    , m_design(std::move(catalogue))
    , m_hChecker(res::LoadBitmapResource(IDB_CHECKER))
{
    m_design.SetRenderedHandler([this] { SignatureRendered(); });
    // Every paint covers the whole panel from the back buffer: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CDrawPanel::~CDrawPanel() = default;

void CDrawPanel::UpdateBackBuffer(bool force)
{
    const qreal dpr = devicePixelRatioF();
    const bool built = width() == m_nClientWidth && height() == m_nClientHeight &&
                       m_hMemBitmap.devicePixelRatio() == dpr;
    if (built && !force)
        return;
    m_nClientWidth = width();
    m_nClientHeight = height();

    const QSize pixels = size() * dpr;
    // After a render the size is usually the same: keep the memory.
    if (m_hMemBitmap.size() != pixels)
        m_hMemBitmap = QImage(pixels, QImage::Format_RGB32);
    m_hMemBitmap.setDevicePixelRatio(dpr);
    if (m_hMemBitmap.isNull())
        return;

    {
        imaging::Graphics graphics(m_hMemBitmap);
        FillBackground(graphics);
        DrawSignature(graphics);
    }
    emit Drawn();
}

QRect CDrawPanel::FitPicture(QSize client, QSize picture)
{
    const int cw = client.width();
    const int ch = client.height();
    // Without room inside the margins the fit would draw at a negative size,
    // or divide by a height that has shrunk to zero.
    if (cw <= 2 * kMargin || ch <= 2 * kMargin || picture.isEmpty())
        return {};
    int w = picture.width();
    int h = picture.height();
    if (cw - 2 * kMargin < w) {
        h = h * (cw - 2 * kMargin) / w;
        w = cw - 2 * kMargin;
    }
    if (ch - 2 * kMargin < h) {
        w = (ch - 2 * kMargin) * w / h;
        h = ch - 2 * kMargin;
    }
    const QRect fit((cw - w) / 2, (ch - h) / 2, w, h);
    return fit.isEmpty() ? QRect() : fit;
}

void CDrawPanel::NameAfterDesign()
{
    const DesignSettings& settings = m_design.Settings();
    // No style is chosen while the style list has no selection.
    const QString style = settings.style >= 0 && settings.style < m_design.m_nStyleCount
                              ? m_design.StyleAt(settings.style).strName
                              : QString();
    const ColorStyleInfo* colors = ColorStyleRow(settings.colorStyle);
    const QString colorStyle =
        colors ? QCoreApplication::translate("ColorStyle", colors->name) : QString();
    // In one call: a name holding "%4" stays as it is.
    setAccessibleName(tr("签名预览：%1，%2，%3，%4 × %5 像素")
                          .arg(settings.text, style, colorStyle, QString::number(m_design.Width()),
                               QString::number(m_design.Height())));
}

void CDrawPanel::SignatureRendered()
{
    m_bJustRendered = true;
    UpdateBackBuffer(true);
    m_bJustRendered = false;
    update();
}

void CDrawPanel::paintEvent(QPaintEvent*)
{
    UpdateBackBuffer(false);
    QPainter painter(this);
    painter.drawImage(0, 0, m_hMemBitmap);
}

void CDrawPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateBackBuffer(false);
}

void CDrawPanel::FillBackground(imaging::Graphics& graphics) const
{
    const QRectF client(0, 0, m_nClientWidth, m_nClientHeight);
    const ColorStyleInfo* colors = ColorStyleRow(m_design.Settings().colorStyle);
    // White and black are also the grounds an export is flattened onto.
    if (colors == nullptr || colors->checkerboardBehind)
        graphics.FillRectangle(imaging::TextureBrush(m_hChecker), client);
    else
        graphics.FillRectangle(imaging::SolidBrush(colors->flattenColor), client);
}

void CDrawPanel::DrawSignature(imaging::Graphics& graphics)
{
    // The design itself is shown after a render, and until its full picture
    // is made when the render was deferred; otherwise, or when a later change
    // made it one that cannot be drawn, the picture as it is.
    const std::unique_ptr<imaging::Bitmap>& shown = m_design.m_pSignature;
    const bool design = (m_bJustRendered || m_design.RenderDeferred()) && m_design.CanRender();
    const QSize picture = design  ? QSize(m_design.Width(), m_design.Height())
                          : shown ? QSize(shown->Width(), shown->Height())
                                  : QSize();
    const QRect target = FitPicture(QSize(m_nClientWidth, m_nClientHeight), picture);
    if (target.isEmpty())
        return;
    graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
    ++m_nScaleCount;
    const QSize pixels = (QSizeF(target.size()) * m_hMemBitmap.devicePixelRatio()).toSize();
    if (design && pixels != picture) {
        if (const auto shrunk = m_design.RenderScaled(pixels)) {
            graphics.DrawImage(*shrunk, target, QRectF(QPointF(0, 0), pixels));
            return;
        }
    }
    if (const imaging::Bitmap* full = design ? m_design.Signature() : shown.get())
        graphics.DrawImage(*full, target, QRectF(QPointF(0, 0), picture));
}
