// AcroView: document views and their page views, the active view, opening
// files in the viewer and closing views. A document the plug-in shows is
// named in the transcript with its page count: by its title (VIEW
// "MergeResults 1" 4 page(s)), or by its path when it is a file opened in
// the viewer (VIEW "/path/file.pdf" 12 page(s)).
#include "internal/Views.h"

#include "internal/DocumentOpener.h"
#include "internal/DocumentStore.h"
#include "internal/HandleTable.h"
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "pdfhost/TextSelection.h"

#include "host/AcroView.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"

#include <algorithm>

namespace pdfhost {

namespace {

// Keeps a table of document views, each paired with a page view, and an order list from which the
// active view is picked. AddView makes both entries of a pair and DropView removes them again, so
// the two tables and the list stay in step. Plug-in calls arrive through the registrations at the
// end, while the host opens views, selects text and closes views through the functions outside the
// unnamed namespace. When a document closes, a handler set up with the state drops the views that
// still show it.
struct DocView {
    host::PDDoc doc{};
    bool visible = true;
    // Set for views made by OpenFileInView; without it, closing the view leaves the document open.
    bool ownsDoc = false;
    std::string title;
    host::AVPageView pageView{};
    int32_t state = 0;
    // The text a person selected: its page and bounding box (page space).
    bool hasTextSelection = false;
    // Zero-based, and meaningful, like the bounds, only while hasTextSelection is true.
    int32_t selectionPage = 0;
    host::ASFixedRect selectionBounds{};
};

// Starts with no page: PageViewPage fills shown on the first request and DropView gives it back.
struct PageView {
    host::AVDoc view{};
    int pageIndex = 0;
    host::PDPage shown{};    // acquired while the page view shows it
};

struct ViewState : AreaState {
    HandleTable<DocView, host::AVDoc> views{host::HandleKind::DocView, "document view"};
    HandleTable<PageView, host::AVPageView> pageViews{host::HandleKind::PageView, "page view"};
    std::vector<host::AVDoc> order;   // opening or activation order; the last is in front

    ViewState();
};

ViewState& State()
{
    return Area<ViewState>();
}

// Drops the view; closes its document when it owns it and closeDoc is set.
void DropView(host::AVDoc handle, bool closeDoc)
{
    ViewState& state = State();
    // Taking the view out first keeps its fields readable below, and keeps the close handler from
    // finding this view again when its document is closed at the end.
    std::unique_ptr<DocView> view = state.views.Take(handle);
    state.order.erase(std::remove(state.order.begin(), state.order.end(), handle), state.order.end());
    if (PageView* page = state.pageViews.Find(view->pageView)) {
        // Pairs with AcquirePage in PageViewPage; skipped when no page was asked for or the
        // document has left the store.
        if (!host::IsNull(page->shown) && Documents().Find(view->doc) != nullptr)
            Documents().ReleasePage(page->shown);
        state.pageViews.Take(view->pageView);
    }
    if (closeDoc && view->ownsDoc && Documents().Find(view->doc) != nullptr)
        Documents().Close(view->doc);
}

ViewState::ViewState()
{
    Documents().OnClose([](Document& doc) {
        Host::Impl* impl = CurrentHostOrNull();
        if (impl == nullptr || impl->shuttingDown)
            return;
        ViewState& views = State();
        // Several views can show one document, so the search does not stop at the first. closeDoc
        // is false because the document is closing already.
        for (host::AVDoc handle : views.views.Handles())
            if (views.views.Get(handle).doc == doc.Handle())
                DropView(handle, false);
    });
}

host::AVDoc AddView(host::PDDoc doc, bool visible, bool ownsDoc, std::string title)
{
    ViewState& state = State();
    auto view = std::make_unique<DocView>();
    view->doc = doc;
    view->visible = visible;
    view->ownsDoc = ownsDoc;
    view->title = std::move(title);
    // The view and its page view name each other, so the view goes in first to get a handle, and
    // its pageView is filled in once the page view has one too.
    host::AVDoc handle = state.views.Add(std::move(view));
    auto page = std::make_unique<PageView>();
    page->view = handle;
    state.views.Get(handle).pageView = state.pageViews.Add(std::move(page));
    state.order.push_back(handle);
    return handle;
}

std::string FileName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Walks from the front and passes over hidden views: with the order A, B, C and C hidden, the
// answer is B. A null handle means that no view is visible.
host::AVDoc ActiveDocView()
{
    ViewState& state = State();
    for (auto it = state.order.rbegin(); it != state.order.rend(); ++it)
        if (state.views.Get(*it).visible)
            return *it;
    return host::AVDoc{};
}

host::PDDoc ViewDoc(host::AVDoc view)
{
    return State().views.Get(view).doc;
}

host::AVPageView ViewPageView(host::AVDoc view)
{
    return State().views.Get(view).pageView;
}

void ViewSetState(host::AVDoc view, int32_t value)
{
    State().views.Get(view).state = value;
}

host::PDPage PageViewPage(host::AVPageView pageView)
{
    ViewState& state = State();
    PageView& page = state.pageViews.Get(pageView);
    // Acquired once and kept, so repeated calls give the same page and DropView has a single one
    // to release.
    if (host::IsNull(page.shown)) {
        Document& doc = Documents().Get(state.views.Get(page.view).doc);
        page.shown = Documents().AcquirePage(doc, page.pageIndex);
    }
    return page.shown;
}

host::ASAtom ViewSelectionType(host::AVDoc view)
{
    if (!State().views.Get(view).hasTextSelection)
        return host::kNullAtom;
    return CurrentHost().atoms.FromText("Text");
}

bool ViewTextSelectionBounds(host::AVDoc view, host::ASFixedRect* bounds, int32_t* pageIndex)
{
    if (bounds == nullptr || pageIndex == nullptr)
        RaiseBadParameter("ViewTextSelectionBounds", "missing rectangle or page");
    const DocView& found = State().views.Get(view);
    if (!found.hasTextSelection)
        return false;
    *bounds = found.selectionBounds;
    *pageIndex = found.selectionPage;
    return true;
}

// Hidden views count here, unlike in ActiveDocView, and the frontmost view of the document wins.
host::AVDoc DocViewOf(host::PDDoc doc)
{
    Documents().Get(doc);
    ViewState& state = State();
    for (auto it = state.order.rbegin(); it != state.order.rend(); ++it)
        if (state.views.Get(*it).doc == doc)
            return *it;
    return host::AVDoc{};
}

host::AVDoc OpenDocView(host::PDDoc doc, host::ASText title, host::AVDocOpenParams* params)
{
    Document& found = Documents().Get(doc);
    // The visible field counts only when useVisible is set: useVisible 1 with visible 0 gives a
    // hidden view, while no params or useVisible 0 gives a visible one. A hidden view writes no
    // transcript line.
    bool visible = params == nullptr || params->useVisible == 0 || params->visible != 0;
    std::string name = host::IsNull(title) ? FileName(found.Path()) : CurrentHost().texts.Get(title).Utf8();
    // The window a person would see come up, by its title.
    if (visible)
        win32::Transcript::Instance().Write("VIEW " + win32::JsonQuote(name) + " " +
                                            std::to_string(found.PageCount()) + " page(s)");
    // The document stays the caller's: ownsDoc is false, so closing this view does not close it.
    return AddView(doc, visible, false, name);
}

bool CloseDocView(host::AVDoc view, bool)
{
    // Nobody is asked whether to save: changes a view's document has not
    // saved are dropped with it.
    State().views.Get(view);
    DropView(view, true);
    return true;
}

host::AVDoc OpenPathInViewer(host::ASPath path, host::ASFileSys fileSys, host::ASText title)
{
    FileStore& files = CurrentHost().files;
    files.CheckFileSystem(fileSys);
    if (host::IsNull(path))
        RaiseBadParameter("OpenPathInViewer", "no path");
    std::string text = files.PathText(path);
    host::AVDoc view = OpenFileInView(text, true);
    if (!host::IsNull(title))
        State().views.Get(view).title = CurrentHost().texts.Get(title).Utf8();
    // Names the path even when a title was given; the title only replaces the one stored in the
    // view.
    win32::Transcript::Instance().Write("VIEW " + win32::JsonQuote(text) + " " +
                                        std::to_string(Documents().Get(ViewDoc(view)).PageCount()) + " page(s)");
    return view;
}

}  // namespace

host::AVDoc OpenFileInView(const std::string& path, bool visible)
{
    host::PDDoc doc = Documents().Add(OpenDocumentFile(path, true));
    return AddView(doc, visible, true, FileName(path));
}

void CloseAllViews()
{
    if (CurrentHostOrNull() == nullptr)
        return;
    ViewState& state = State();
    // Reads back() afresh each round, since closing one document can drop its other views from the
    // list too.
    while (!state.order.empty())
        DropView(state.order.back(), true);
}

host::PDDoc ViewDocument(host::AVDoc view)
{
    return ViewDoc(view);
}

bool SelectTextInActiveView(int32_t pageIndex, const host::ASFixedRect& bounds)
{
    host::AVDoc active = ActiveDocView();
    if (host::IsNull(active))
        return false;
    DocView& view = State().views.Get(active);
    // Cleared before the range check, so a refused page also removes the earlier selection. A
    // document of 4 pages takes indexes 0 to 3.
    view.hasTextSelection = false;
    if (pageIndex < 0 || pageIndex >= Documents().Get(view.doc).PageCount())
        return false;
    view.hasTextSelection = true;
    view.selectionPage = pageIndex;
    view.selectionBounds = bounds;
    return true;
}

size_t ViewCount()
{
    return State().views.Size();
}

PDFHOST_AREA(AcroViewDocs)
{
    registry.Register(host::AcroView::ActiveDocView, &ActiveDocView);
    registry.Register(host::AcroView::OpenDocView, &OpenDocView);
    registry.Register(host::AcroView::CloseDocView, &CloseDocView);
    registry.Register(host::AcroView::ViewDoc, &ViewDoc);
    registry.Register(host::AcroView::ViewPageView, &ViewPageView);
    registry.Register(host::AcroView::ViewSetState, &ViewSetState);
    registry.Register(host::AcroView::PageViewPage, &PageViewPage);
    registry.Register(host::AcroView::DocViewOf, &DocViewOf);
    registry.Register(host::AcroView::ViewSelectionType, &ViewSelectionType);
    registry.Register(host::AcroView::ViewTextSelectionBounds, &ViewTextSelectionBounds);
    registry.Register(host::AcroView::OpenPathInViewer, &OpenPathInViewer);
}

}  // namespace pdfhost
