// Image lists and icons over 32-bit pixels.
#include "win32/CommonControls.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // row by row from the top
};

struct ImageList {
    int cx = 0;
    int cy = 0;
    std::vector<Image> images;
};

struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<uintptr_t, std::unique_ptr<ImageList>> lists;
    std::unordered_map<uintptr_t, std::unique_ptr<Image>> icons;
    uintptr_t next = 0x30000;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

using Lock = std::lock_guard<std::recursive_mutex>;

ImageList* FindList(HIMAGELIST himl)
{
    auto& lists = TheRegistry().lists;
    auto it = lists.find(reinterpret_cast<uintptr_t>(himl));
    return it == lists.end() ? nullptr : it->second.get();
}

Image* FindIcon(HICON icon)
{
    auto& icons = TheRegistry().icons;
    auto it = icons.find(reinterpret_cast<uintptr_t>(icon));
    return it == icons.end() ? nullptr : it->second.get();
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
    out.pixels.assign(static_cast<size_t>(width) * height, RGB(255, 0, 255));
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            COLORREF c = GetPixel(dc, x + col, y + row);
            if (c != CLR_INVALID)
                out.pixels[static_cast<size_t>(row) * width + col] = c;
        }
    }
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
            int sx = col * image.width / width;
            int sy = row * image.height / height;
            COLORREF c = image.pixels[static_cast<size_t>(sy) * image.width + sx];
            if (c != RGB(255, 0, 255))
                SetPixel(dc, x + col, y + row, c);
        }
    }
}

}  // namespace

HICON CreateIconIndirect(PICONINFO piconinfo)
{
    if (piconinfo == nullptr || piconinfo->hbmColor == nullptr)
        return nullptr;
    BITMAP bm{};
    if (GetObjectA(piconinfo->hbmColor, sizeof bm, &bm) == 0)
        return nullptr;
    auto icon = std::make_unique<Image>();
    if (!ReadBitmap(piconinfo->hbmColor, 0, 0, bm.bmWidth, bm.bmHeight, *icon))
        return nullptr;
    Lock lock(TheRegistry().mutex);
    uintptr_t handle = TheRegistry().next += 4;
    TheRegistry().icons.emplace(handle, std::move(icon));
    return reinterpret_cast<HICON>(handle);
}

BOOL DestroyIcon(HICON hIcon)
{
    Lock lock(TheRegistry().mutex);
    return TheRegistry().icons.erase(reinterpret_cast<uintptr_t>(hIcon)) != 0;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON hIcon, int cx, int cy, UINT, HBRUSH, UINT)
{
    Lock lock(TheRegistry().mutex);
    Image* icon = FindIcon(hIcon);
    if (icon == nullptr)
        return FALSE;
    DrawImage(*icon, hdc, x, y, cx > 0 ? cx : icon->width, cy > 0 ? cy : icon->height);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon)
{
    return DrawIconEx(hdc, x, y, hIcon, 0, 0, 0, nullptr, 0);
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    Lock lock(TheRegistry().mutex);
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    uintptr_t handle = TheRegistry().next += 4;
    TheRegistry().lists.emplace(handle, std::move(list));
    return reinterpret_cast<HIMAGELIST>(handle);
}

BOOL ImageList_Destroy(HIMAGELIST himl)
{
    Lock lock(TheRegistry().mutex);
    return TheRegistry().lists.erase(reinterpret_cast<uintptr_t>(himl)) != 0;
}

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

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP)
{
    Lock lock(TheRegistry().mutex);
    ImageList* list = FindList(himl);
    BITMAP bm{};
    if (list == nullptr || GetObjectA(hbmImage, sizeof bm, &bm) == 0 || bm.bmWidth < list->cx)
        return -1;
    int first = static_cast<int>(list->images.size());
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
    Image* icon = FindIcon(hicon);
    if (list == nullptr || icon == nullptr || i < -1 || i >= static_cast<int>(list->images.size()))
        return -1;
    // The icon is fitted to the list's size.
    Image image;
    image.width = list->cx;
    image.height = list->cy;
    image.pixels.resize(static_cast<size_t>(list->cx) * list->cy);
    for (int row = 0; row < list->cy; ++row) {
        for (int col = 0; col < list->cx; ++col)
            image.pixels[static_cast<size_t>(row) * list->cx + col] =
                icon->pixels[static_cast<size_t>(row * icon->height / list->cy) * icon->width +
                             col * icon->width / list->cx];
    }
    if (i == -1) {
        list->images.push_back(std::move(image));
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<size_t>(i)] = std::move(image);
    return i;
}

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
