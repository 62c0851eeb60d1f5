// The split's tree index: each item that holds a nested list gets a toggle
// icon that opens and closes it; "Expand All" and "Collapse All" set every
// one at once.

function outlineChildList(item) {
    for (var node = item.firstChild; node != null; node = node.nextSibling)
        if (node.nodeType == 1 && node.tagName.toLowerCase() == "ul")
            return node;
    return null;
}

function outlineSet(item, open) {
    var list = outlineChildList(item);
    if (list == null)
        return;
    list.style.display = open ? "" : "none";
    var icon = item.firstChild;
    if (icon != null && icon.className == "toggle")
        icon.src = open ? "oopen.png" : "oclose.png";
}

function outlineToggle(event) {
    var icon = event ? event.target || event.srcElement : window.event.srcElement;
    var item = icon.parentNode;
    var list = outlineChildList(item);
    if (list != null)
        outlineSet(item, list.style.display == "none");
}

function outlineItems() {
    var found = [];
    var outlines = document.getElementsByTagName("ul");
    for (var i = 0; i < outlines.length; ++i) {
        if (outlines[i].className != "outline")
            continue;
        var items = outlines[i].getElementsByTagName("li");
        for (var k = 0; k < items.length; ++k)
            found.push(items[k]);
    }
    return found;
}

function outlineInit() {
    var items = outlineItems();
    for (var i = 0; i < items.length; ++i) {
        var item = items[i];
        var mark;
        if (outlineChildList(item) != null) {
            mark = document.createElement("img");
            mark.className = "toggle";
            mark.src = "oopen.png";
            mark.alt = "";
            mark.onclick = outlineToggle;
        } else {
            mark = document.createElement("span");
            mark.className = "leaf";
        }
        item.insertBefore(mark, item.firstChild);
    }
}

function toggleAll(open) {
    var items = outlineItems();
    for (var i = 0; i < items.length; ++i)
        outlineSet(items[i], open);
}
