// CPageViewControl: a static control that shows one page of a host
// document, drawn by the host scaled into the control, or "No Preview
// Available" without a document or page.
//
// The owner sets the document and the page index and invalidates the
// control; the index is clamped to the document's pages when drawn. The
// page is drawn into a back buffer of the control's size, which is copied to
// the window in one block.
#pragma once

#include "host/Types.h"
#include "mfc/Static.h"

class CPageViewControl : public CStatic {
public:
    CPageViewControl() = default;
    ~CPageViewControl() override;
    CPageViewControl(const CPageViewControl&) = delete;
    CPageViewControl& operator=(const CPageViewControl&) = delete;

    // The document shown (borrowed); null: the active view's document.
    host::PDDoc m_pdDoc;
    // 0-based; negative: no page.
    int m_nPageIndex = -1;

protected:
    void OnPaint();
    // Draws the page (or the placeholder text) into the back buffer.
    void DrawPage(HDC dc, const RECT& client);

    HBITMAP m_hBackBuffer = nullptr;
    int m_nBufferWidth = 0;
    int m_nBufferHeight = 0;

    DECLARE_MESSAGE_MAP()
};
