#include "DialogIcons.h"

#include <cstdint>
#include <string>
#include <vector>

#include "win32/GdiDraw.h"

namespace {

// One character a pixel; ' ' is transparent.
uint32_t Colour(char ch)
{
    switch (ch) {
    case 'k': return 0xFF000000;  // outline
    case 'w': return 0xFFFFFFFF;  // paper
    case 'g': return 0xFF808080;  // text lines
    case 'b': return 0xFF0046AA;  // blue
    case 'l': return 0xFF6EA0E6;  // light blue
    case 'r': return 0xFFC81E1E;  // red
    case 'G': return 0xFF1E8C3C;  // green
    case 'y': return 0xFFF0C828;  // yellow
    default: return 0x00000000;
    }
}

struct Picture {
    WORD id;
    const char* rows[16];
};

const Picture kPictures[] = {
    {kIconDocument,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconRange,
     {"                ", "   kkkkkkkkkk   ", "   kwwwwwwwwk   ", "   kwGGGGGGwk   ",
      "   kwwwwwwwwk   ", "   kwGGGGGGwk   ", "   kwwwwwwwwk   ", "   kwGGGGGGwk   ",
      "   kwwwwwwwwk   ", "   kwGGGGGGwk   ", "   kwwwwwwwwk   ", "   kwGGGGGGwk   ",
      "   kwwwwwwwwk   ", "   kkkkkkkkkk   ", "                ", "                "}},
    {kIconRangeOutOfBounds,
     {"                ", "   kkkkkkkkkk   ", "   kwwwwwwwwk   ", "   kwrwwwwrwk   ",
      "   kwwrwwrwwk   ", "   kwwwrrwwwk   ", "   kwwwrrwwwk   ", "   kwwrwwrwwk   ",
      "   kwrwwwwrwk   ", "   kwwwwwwwwk   ", "   kwgggggwwk   ", "   kwwwwwwwwk   ",
      "   kwgggggwwk   ", "   kkkkkkkkkk   ", "                ", "                "}},
    {kIconRemove,
     {"                ", "                ", "  rr        rr  ", "  rrr      rrr  ",
      "   rrr    rrr   ", "    rrr  rrr    ", "     rrrrrr     ", "      rrrr      ",
      "      rrrr      ", "     rrrrrr     ", "    rrr  rrr    ", "   rrr    rrr   ",
      "  rrr      rrr  ", "  rr        rr  ", "                ", "                "}},
    {kIconRemoveAll,
     {"                ", " kkkkkkk        ", " kwwwwwk        ", " kwgggwk        ",
      " kwwwwwkrr   rr ", " kwgggwk rr rr  ", " kwwwwwk  rrr   ", " kkkkkkk  rrr   ",
      "         rr rr  ", "        rr   rr ", "                ", "   kkkkkkk      ",
      "   kwwwwwk      ", "   kwgggwk      ", "   kkkkkkk      ", "                "}},
    {kIconEdit,
     {"                ", "           kk   ", "          kyyk  ", "         kyyyk  ",
      "        kyyyk   ", "       kyyyk    ", "      kyyyk     ", "     kyyyk      ",
      "    kyyyk       ", "   kyyyk        ", "   kkyk         ", "   kkk          ",
      "   kk           ", "                ", " gggggggggggggg ", "                "}},
    {kIconAddDocument,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kwgggggGGGwk  ", "  kwwwwwwGGGwk  ",
      "  kwgggGGGGGGGGG", "  kwwwwGGGGGGGGG", "  kwgggGGGGGGGGG", "  kwwwwwwGGGwk  ",
      "  kwgggggGGGwk  ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconAddRange,
     {"                ", "   kkkkkkkkkk   ", "   kwwwwwwwwk   ", "   kwGGGGGGwk   ",
      "   kwwwwwwwwk   ", "   kwGGGGGGwk   ", "   kwwwwwGGGk   ", "   kwGGGGGGGk   ",
      "   kwwwGGGGGGGGG", "   kwGGGGGGGGGGG", "   kwwwGGGGGGGGG", "   kwGGGGGGGk   ",
      "   kwwwwwGGGk   ", "   kkkkkkkkkk   ", "                ", "                "}},
    {kIconImport,
     {"   kkkkkkkk     ", "   kwwwwwwkk    ", "   kwggggwkwk   ", "   kwwwwwwkkkk  ",
      "   kwggggggwwk  ", "   kwwwwwwwwwk  ", "   kwggggggwwk  ", "      b   wwwk  ",
      "      bb  ggwk  ", " bbbbbbbb  wwk  ", " bbbbbbbbb gwk  ", " bbbbbbbb  wwk  ",
      "      bb  ggwk  ", "      b   wwwk  ", "   kkkkkkkkkkk  ", "                "}},
    {kIconHelp,
     {"                ", "     bbbbbb     ", "   bbbbbbbbbb   ", "  bbbbwwwwbbbb  ",
      "  bbbwwbbwwbbb  ", " bbbbbbbbwwbbbb ", " bbbbbbbwwbbbbb ", " bbbbbbwwbbbbbb ",
      " bbbbbbwwbbbbbb ", " bbbbbbbbbbbbbb ", "  bbbbbwwbbbbb  ", "  bbbbbwwbbbbb  ",
      "   bbbbbbbbbb   ", "     bbbbbb     ", "                ", "                "}},
    {kIconArrowUp,
     {"                ", "                ", "       bb       ", "      bbbb      ",
      "     bbbbbb     ", "    bbbbbbbb    ", "   bbbbbbbbbb   ", "  bbbbbbbbbbbb  ",
      "      bbbb      ", "      bbbb      ", "      bbbb      ", "      bbbb      ",
      "      bbbb      ", "      bbbb      ", "                ", "                "}},
    {kIconArrowDown,
     {"                ", "                ", "      bbbb      ", "      bbbb      ",
      "      bbbb      ", "      bbbb      ", "      bbbb      ", "      bbbb      ",
      "  bbbbbbbbbbbb  ", "   bbbbbbbbbb   ", "    bbbbbbbb    ", "     bbbbbb     ",
      "      bbbb      ", "       bb       ", "                ", "                "}},
    {kIconResults,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kwggggggwwGk  ", "  kwwwwwwwwGGk  ",
      "  kwgggggwwGGk  ", "  kwwGwwwwGGwk  ", "  kwwGGwwGGwwk  ", "  kwwwGGGGwwwk  ",
      "  kwwwwGGwwwwk  ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconZoomTool,
     {"                ", "    kkkkk       ", "   kwwwwwk      ", "  kwwwkwwwk     ",
      "  kwwwkwwwk     ", "  kwkkkkkwk     ", "  kwwwkwwwk     ", "  kwwwkwwwk     ",
      "   kwwwwwk      ", "    kkkkkbb     ", "         bbb    ", "          bbb   ",
      "           bbb  ", "            bb  ", "                ", "                "}},
    {kIconWholePage,
     {"                ", "   kkkkkkkkk    ", "   kwwwwwwwkk   ", "   kwgggggwkwk  ",
      "   kwwwwwwwkkkk ", "   kwgggggggwk  ", "   kwwwwwwwwwk  ", "   kwgggggggwk  ",
      "   kwwwwwwwwwk  ", "   kwgggggggwk  ", "   kwwwwwwwwwk  ", "   kwgggggggwk  ",
      "   kwwwwwwwwwk  ", "   kkkkkkkkkkk  ", "                ", "                "}},
    {kIconAreaTool,
     {"                ", "                ", " rrrrrrrrrrrrr  ", " r           r  ",
      " r  ggggggg  r  ", " r           r  ", " r  ggggg    r  ", " r           r  ",
      " r  ggggggg  r  ", " r           r  ", " rrrrrrrrrrrrr  ", "                ",
      "          k     ", "         kkk    ", "          k     ", "                "}},
    {kIconWarning,
     {"       kk       ", "      kyyk      ", "      kyyk      ", "     kyyyyk     ",
      "     kykkyk     ", "    kyykkyyk    ", "    kyykkyyk    ", "   kyyykkyyyk   ",
      "   kyyykkyyyk   ", "  kyyyykkyyyyk  ", "  kyyyyyyyyyyk  ", " kyyyyykkyyyyyk ",
      " kyyyyykkyyyyyk ", "kyyyyyyyyyyyyyyk", "kkkkkkkkkkkkkkkk", "                "}},
    {kIconPageArea,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwrrrrrrrrwk  ", "  kwrwwwwwwrwk  ", "  kwrggggggrwk  ", "  kwrwwwwwwrwk  ",
      "  kwrrrrrrrrwk  ", "  kwwwwwwwwwwk  ", "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconEditableFile,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwkk   ", "  kwggggggkyyk  ", "  kwwwwwwkyyyk  ",
      "  kwgggwkyyyk   ", "  kwwwwkyyyk    ", "  kwggkyyyk     ", "  kwwwkkyk      ",
      "  kwwwkkk       ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconLockedFile,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwkkkkwk  ", "  kwggggkwwkwk  ", "  kwwwwwkwwkwk  ",
      "  kwgggkkkkkkk  ", "  kwwwwkyyyyyk  ", "  kwgggkyykyyk  ", "  kwwwwkyykyyk  ",
      "  kwgggkyyyyyk  ", "  kwwwwkkkkkkk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconPageLabels,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ",
      "  kwggggbbbbbbb ", "  kwwwwbwwwwwwbb", "  kwggbwbwbwbwbb", "  kwwwwbwwwwwwbb",
      "  kwggggbbbbbbb ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconRename,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwgggggwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ",
      "  kwgggggggwwk  ", "  kwwwwwwwwwwk  ", " bbbbbbbbbbbbb  ", " bwwbwbwbwwwwb  ",
      " bwbwbwbwbwwwb  ", " bbbbbbbbbbbbb  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconPdfFile,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwwwwwwwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwwwwwwwwwwk  ", "  kwwwrrwwwwwk  ", "  kwwrwwrwwwwk  ", "  kwwrwwrwwwwk  ",
      "  kwwwrrwwwwwk  ", "  krrrrrrrrrrk  ", "  krwwrwrrwrrk  ", "  krwrrwrwrwrk  ",
      "  krrrrrrrrrrk  ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconAddFiles,
     {"  kkkkkkkkk     ", "  kwwwwwwwkk    ", "  kwwwwwwwkwk   ", "  kwwwwwwwkkkk  ",
      "  kwwwwwwwwwwk  ", "  kwwwwwGGGwwk  ", "  kwwwwwGGGwwk  ", "  kwwGGGGGGGGG  ",
      "  kwwGGGGGGGGG  ", "  kwwGGGGGGGGG  ", "  kwwwwwGGGwwk  ", "  kwwwwwGGGwwk  ",
      "  kwwwwwwwwwwk  ", "  kwwwwwwwwwwk  ", "  kkkkkkkkkkkk  ", "                "}},
    {kIconFolder,
     {"                ", "                ", " kkkkk          ", " kyyyyk         ", " kyyyyykkkkkkk  ",
      " kyyyyyyyyyyyk  ", " kykkkkkkkkkkkk ", " kyk yyyyyyyyyk ", " kyk yyyyyyyyyk ", " ky yyyyyyyyyk  ",
      " ky yyyyyyyyyk  ", " kkyyyyyyyyyk   ", " kkkkkkkkkkkk   ", "                ", "                ",
      "                "}},
};

}  // namespace

void RegisterDialogIcons()
{
    for (const Picture& picture : kPictures) {
        std::vector<uint32_t> pixels;
        pixels.reserve(16 * 16);
        for (const char* row : picture.rows) {
            std::string text(row);
            text.resize(16, ' ');
            for (char ch : text)
                pixels.push_back(Colour(ch));
        }
        win32::RegisterIconResource(picture.id, 16, 16, pixels);
    }
}

void CreateIconImageList(CImageList& images, UINT colourFlags, std::initializer_list<WORD> icons)
{
    images.Create(16, 16, colourFlags | ILC_MASK, static_cast<int>(icons.size()), 0);
    for (WORD icon : icons) {
        HICON image = LoadIconImage(icon);
        images.Add(image);
        if (image != nullptr)
            DestroyIcon(image);
    }
}

HICON LoadIconImage(WORD id)
{
    RegisterDialogIcons();
    return static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
}

void ReloadIconImage(HICON& slot, WORD id)
{
    if (slot != nullptr)
        DestroyIcon(slot);
    slot = LoadIconImage(id);
}

void ReplaceFont(HFONT& slot, HFONT font)
{
    if (slot != nullptr)
        DeleteObject(slot);
    slot = font;
}
