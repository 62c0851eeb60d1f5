// Image lists and icons over 32-bit pixels.
#include "win32/CommonControls.h"

#include "internal/GdiObjects.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Pixels of this colour are transparent.
const COLORREF kColourKey = RGB(255, 0, 255);

// Holds width times height pixels; the pixel at a row and column sits at row * width + col. A
// transparent pixel is stored as the colour key, so no separate mask is kept.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // row by row from the top
};

// Images added from a bitmap or fitted from an icon are made exactly cx by cy, so drawing one at
// its own size needs no scaling.
struct ImageList {
    int cx = 0;
    int cy = 0;
    std::vector<Image> images;
};

// Owns the image lists by handle number. The mutex guards both the map and the counter.
struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<uintptr_t, std::unique_ptr<ImageList>> lists;
    uintptr_t next = 0x30000;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Returns a pointer into the registry, or null for an unknown handle. The caller must hold the
// registry mutex for as long as it uses the pointer, since ImageList_Destroy frees the list.
ImageList* FindList(HIMAGELIST himl)
{
    auto& lists = TheRegistry().lists;
    auto it = lists.find(reinterpret_cast<uintptr_t>(himl));
    return it == lists.end() ? nullptr : it->second.get();
}

// The icon's pixels as an image (transparent pixels as the colour key);
// false for a handle that is no icon.
bool IconImage(HICON handle, Image& out)
{
    // Icons live in the GDI registry, which has a mutex of its own. ImageList_ReplaceIcon already
    // holds the image list mutex here, so the order is image lists first, then GDI objects.
    std::lock_guard<std::recursive_mutex> lock(win32_gdi::TheRegistry().mutex);
    auto* icon = win32_gdi::Find<win32_gdi::Icon>(handle, win32_gdi::Kind::Icon);
    if (icon == nullptr)
        return false;
    out.width = icon->width;
    out.height = icon->height;
    out.pixels.clear();
    // Only alpha 0 counts as transparent; a half-transparent pixel becomes opaque. 0xFF102030
    // gives red 0x10, green 0x20 and blue 0x30, which RGB packs the other way round as 0x00302010.
    for (uint32_t argb : icon->pixels)
        out.pixels.push_back((argb >> 24) == 0 ? kColourKey : RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    return true;
}

// Reads a piece of a bitmap through a DC of its own.
bool ReadBitmap(HBITMAP bitmap, int x, int y, int width, int height, Image& out)
{
    BITMAP bm{};
    if (GetObjectA(bitmap, sizeof bm, &bm) == 0)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    if (previous == nullptr) {
        DeleteDC(dc);
        return false;
    }
    out.width = width;
    out.height = height;
    // Starts out fully transparent, so a position where GetPixel gives CLR_INVALID stays the
    // colour key instead of storing that marker as a colour.
    out.pixels.assign(static_cast<size_t>(width) * height, kColourKey);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            COLORREF c = GetPixel(dc, x + col, y + row);
            if (c != CLR_INVALID)
                out.pixels[static_cast<size_t>(row) * width + col] = c;
        }
    }
    // The previous object goes back in before the DC is deleted, so the caller's bitmap is no
    // longer selected into it.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return true;
}

// Draws the image scaled to the size; the colour key RGB(255, 0, 255) is
// left out.
void DrawImage(const Image& image, HDC dc, int x, int y, int width, int height)
{
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Picks the nearest source pixel by integer division: a 32-pixel-wide image drawn 16
            // wide takes column 10 for target column 5. As col stays below width, sx stays below
            // image.width.
            int sx = col * image.width / width;
            int sy = row * image.height / height;
            COLORREF c = image.pixels[static_cast<size_t>(sy) * image.width + sx];
            if (c != kColourKey)
                SetPixel(dc, x + col, y + row, c);
        }
    }
}

}  // namespace

// Builds the icon from the colour bitmap alone; transparency comes from the colour key and hbmMask
// is not read. The pixels are collected before the GDI mutex is taken, which then covers making
// and adding the icon.
HICON CreateIconIndirect(PICONINFO piconinfo)
{
    if (piconinfo == nullptr || piconinfo->hbmColor == nullptr)
        return nullptr;
    BITMAP bm{};
    if (GetObjectA(piconinfo->hbmColor, sizeof bm, &bm) == 0)
        return nullptr;
    Image image;
    if (!ReadBitmap(piconinfo->hbmColor, 0, 0, bm.bmWidth, bm.bmHeight, image))
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(win32_gdi::TheRegistry().mutex);
    auto* icon = new win32_gdi::Icon();
    icon->width = image.width;
    icon->height = image.height;
    for (COLORREF c : image.pixels) {
        // The colour key is transparent; every other pixel opaque.
        icon->pixels.push_back(c == kColourKey ? 0u
                                               : 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
                                                     (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c));
    }
    return reinterpret_cast<HICON>(win32_gdi::Add(icon));
}

// The flags and the initial and growth counts are ignored, as the vector grows on demand. A size
// of zero or less is refused, which keeps later divisions by cx and cy valid.
HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    Lock lock(TheRegistry().mutex);
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    // The counter moves before it is used, so the first handle is 0x30004. It only goes up, so a
    // destroyed list's number is not handed out again.
    uintptr_t handle = TheRegistry().next += 4;
    TheRegistry().lists.emplace(handle, std::move(list));
    return reinterpret_cast<HIMAGELIST>(handle);
}

// Erasing the entry frees the list with its images; an unknown handle erases nothing and gives
// FALSE.
BOOL ImageList_Destroy(HIMAGELIST himl)
{
    Lock lock(TheRegistry().mutex);
    return TheRegistry().lists.erase(reinterpret_cast<uintptr_t>(himl)) != 0;
}

// An unknown handle gives 0, the same as an empty list.
int ImageList_GetImageCount(HIMAGELIST himl)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    if (list == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

// Cuts the bitmap into images cx wide from left to right and returns the index of the first one.
// The mask is ignored. A bitmap narrower than one image is refused.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    BITMAP bm{};
    if (list == nullptr || GetObjectA(hbmImage, sizeof bm, &bm) == 0 || bm.bmWidth < list->cx)
        return -1;
    int first = static_cast<int>(list->images.size());
    // Only whole images are taken: with cx 16 and a bitmap 70 wide, x runs over 0, 16, 32 and 48,
    // and the last 6 columns are left out.
    for (int x = 0; x + list->cx <= bm.bmWidth; x += list->cx) {
        Image image;
        if (!ReadBitmap(hbmImage, x, 0, list->cx, list->cy, image))
            return -1;
        list->images.push_back(std::move(image));
    }
    return first;
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    Image source;
    // The count is cast to int because i may be -1; compared with an unsigned size, -1 would turn
    // into a huge number and be refused. Empty icons are refused as they have no pixel to sample.
    if (list == nullptr || !IconImage(hicon, source) || source.width <= 0 || source.height <= 0 || i < -1 ||
        i >= static_cast<int>(list->images.size()))
        return -1;
    const Image* icon = &source;
    // The icon is fitted to the list's size.
    Image image;
    image.width = list->cx;
    image.height = list->cy;
    image.pixels.resize(static_cast<size_t>(list->cx) * list->cy);
    // Nearest-pixel scaling: for a 32 by 32 icon in a 16 by 16 list, row 3, column 5 reads source
    // row 6, column 10, which is index 6 * 32 + 10 = 202.
    for (int row = 0; row < list->cy; ++row) {
        for (int col = 0; col < list->cx; ++col)
            image.pixels[static_cast<size_t>(row) * list->cx + col] =
                icon->pixels[static_cast<size_t>(row * icon->height / list->cy) * icon->width +
                             col * icon->width / list->cx];
    }
    // Index -1 appends and returns the new last index; another valid index overwrites that image
    // in place.
    if (i == -1) {
        list->images.push_back(std::move(image));
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<size_t>(i)] = std::move(image);
    return i;
}

// Index -1 empties the list. Removing one image moves the later ones down, so after removing 1 the
// former image 2 answers to index 1.
BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    if (list == nullptr || i < -1 || i >= static_cast<int>(list->images.size()))
        return FALSE;
    if (i == -1)
        list->images.clear();
    else
        list->images.erase(list->images.begin() + i);
    return TRUE;
}

// Unlike removal, -1 has no special meaning here and is refused. The mutex stays held while
// drawing because the image is used by reference; the style flags are ignored.
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    if (list == nullptr || i < 0 || i >= static_cast<int>(list->images.size()))
        return FALSE;
    const Image& image = list->images[static_cast<size_t>(i)];
    DrawImage(image, hdcDst, x, y, image.width, image.height);
    return TRUE;
}
