/*
 * Declares the recorded-text record and the context that fills it. Drawing, state, clipping and
 * transform calls go straight to the target, so the transform DoDrawText reads is always the
 * target's current one. Only font creation, font setting and text drawing do more: they remember
 * the font and append a record to Texts in drawing order. Inks and LettersTouch then answer pixel
 * questions about those records.
 */
#pragma once
// A graphics context that paints through another one and keeps every text drawn: its
// words and the pixels its letters cover, in the other context's device pixels. The
// letters are found by painting the text alone off screen in the same font and scale, so
// a box is what a user sees, not the font's line height. Does not own the target.

#include <wx/graphics.h>

#include <vector>

// One recorded string. An empty box with an empty mask means no visible pixel was painted.
struct rkDrawnText
{
    // As passed to DrawText; it is never empty, because empty text is not recorded.
    wxString text;
    wxRect box;             // device pixels holding its letters
    std::vector<bool> ink;  // box.width x box.height, row by row: a letter covers it

    // False for any pixel outside box; otherwise the mask bit at that pixel.
    bool Inks(wxPoint pixel) const;
};

// True when some pixel is covered by the letters of both.
bool LettersTouch(const rkDrawnText& a, const rkDrawnText& b);

class rkTextRecordingContext : public wxGraphicsContext
{
public:
    // The target must outlive this context. size becomes the base's width and height, since the
    // target is not asked for its size.
    rkTextRecordingContext(wxGraphicsContext* target, wxSize size);

    // Grows by one record for each non-empty text that reaches DoDrawText.
    const std::vector<rkDrawnText>& Texts() const { return m_texts; }

    using wxGraphicsContext::SetBrush;
    using wxGraphicsContext::SetFont;
    using wxGraphicsContext::SetPen;

    // Saved state lives in the target only, as does the transform.
    void PushState() override { m_target->PushState(); }
    void PopState() override { m_target->PopState(); }
    void Clip(const wxRegion& region) override { m_target->Clip(region); }
    void Clip(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_target->Clip(x, y, w, h);
    }
    void ResetClip() override { m_target->ResetClip(); }
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        m_target->GetClipBox(x, y, w, h);
    }
    // Drawing on the native context directly goes around DoDrawText, so such text is not recorded.
    void* GetNativeContext() override { return m_target->GetNativeContext(); }
    bool SetAntialiasMode(wxAntialiasMode mode) override
    {
        return m_target->SetAntialiasMode(mode);
    }
    bool SetInterpolationQuality(wxInterpolationQuality quality) override
    {
        return m_target->SetInterpolationQuality(quality);
    }
    bool SetCompositionMode(wxCompositionMode mode) override
    {
        return m_target->SetCompositionMode(mode);
    }
    void BeginLayer(wxDouble opacity) override { m_target->BeginLayer(opacity); }
    void EndLayer() override { m_target->EndLayer(); }
    // Transforms change only the target. DoDrawText and Letters read the current transform back
    // from it.
    void Translate(wxDouble dx, wxDouble dy) override { m_target->Translate(dx, dy); }
    void Scale(wxDouble x, wxDouble y) override { m_target->Scale(x, y); }
    void Rotate(wxDouble angle) override { m_target->Rotate(angle); }
    void ConcatTransform(const wxGraphicsMatrix& matrix) override
    {
        m_target->ConcatTransform(matrix);
    }
    void SetTransform(const wxGraphicsMatrix& matrix) override { m_target->SetTransform(matrix); }
    // Always the target's matrix, which is the one the recorded device pixels follow.
    wxGraphicsMatrix GetTransform() const override { return m_target->GetTransform(); }
    void SetPen(const wxGraphicsPen& pen) override { m_target->SetPen(pen); }
    void SetBrush(const wxGraphicsBrush& brush) override { m_target->SetBrush(brush); }
    // Const as in the base, yet it stores the font in the mutable m_createdFont.
    wxGraphicsFont CreateFont(const wxFont& font, const wxColour& colour) const override;
    // Meant to follow the CreateFont that made font, as SetFont(wxFont, colour) does.
    void SetFont(const wxGraphicsFont& font) override;
    void StrokePath(const wxGraphicsPath& path) override { m_target->StrokePath(path); }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fill) override
    {
        m_target->FillPath(path, fill);
    }
    void DrawPath(const wxGraphicsPath& path, wxPolygonFillMode fill) override
    {
        m_target->DrawPath(path, fill);
    }
    void ClearRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_target->ClearRectangle(x, y, w, h);
    }
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_target->DrawRectangle(x, y, w, h);
    }
    void DrawEllipse(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_target->DrawEllipse(x, y, w, h);
    }
    void DrawRoundedRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h,
                              wxDouble radius) override
    {
        m_target->DrawRoundedRectangle(x, y, w, h, radius);
    }
    void StrokeLine(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2) override
    {
        m_target->StrokeLine(x1, y1, x2, y2);
    }
    void StrokeLines(size_t n, const wxPoint2DDouble* points) override
    {
        m_target->StrokeLines(n, points);
    }
    void StrokeLines(size_t n, const wxPoint2DDouble* begin, const wxPoint2DDouble* end) override
    {
        m_target->StrokeLines(n, begin, end);
    }
    void DrawLines(size_t n, const wxPoint2DDouble* points, wxPolygonFillMode fill) override
    {
        m_target->DrawLines(n, points, fill);
    }
    // Measured by the target in its user units; Letters multiplies the result by the scale.
    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height,
                       wxDouble* descent, wxDouble* externalLeading) const override
    {
        m_target->GetTextExtent(text, width, height, descent, externalLeading);
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        m_target->GetPartialTextExtents(text, widths);
    }
    void DrawBitmap(const wxGraphicsBitmap& bitmap, wxDouble x, wxDouble y, wxDouble w,
                    wxDouble h) override
    {
        m_target->DrawBitmap(bitmap, x, y, w, h);
    }
    void DrawBitmap(const wxBitmap& bitmap, wxDouble x, wxDouble y, wxDouble w,
                    wxDouble h) override
    {
        m_target->DrawBitmap(bitmap, x, y, w, h);
    }
    void DrawIcon(const wxIcon& icon, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        m_target->DrawIcon(icon, x, y, w, h);
    }
    void EnableOffset(bool enable) override { m_target->EnableOffset(enable); }
    bool ShouldOffset() const override { return m_target->ShouldOffset(); }

protected:
    // The one text hook: it draws through the target, then records the text.
    void DoDrawText(const wxString& text, wxDouble x, wxDouble y) override;

private:
    // Paints text alone off screen at device point at, and returns the box and mask of its inked
    // pixels.
    rkDrawnText Letters(const wxString& text, wxPoint2DDouble at) const;

    // Not owned. Every forwarded call goes to it.
    wxGraphicsContext* m_target;
    mutable wxFont m_createdFont;  // the last font made into a graphics font
    // Copied from m_createdFont at each SetFont. Letters paints its private copy with it.
    wxFont m_textFont;             // the one the target draws with
    // In drawing order.
    std::vector<rkDrawnText> m_texts;
};
