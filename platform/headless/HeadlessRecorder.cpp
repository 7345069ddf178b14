// The recording of the headless back end.
#include "HeadlessState.h"

#include <algorithm>
#include <utility>

namespace headless {

// Collects what the back end does as events in one list for the whole program, built at the first
// call. Record appends an event with its kind and window id, and its caller fills in the remaining
// fields through the returned reference. Of and Count then scan the list from the start by kind.
Recorder& Recording() {
    static Recorder recorder;
    return recorder;
}

// The matches are copies in the order of recording, so later events don't change them; with no
// match the result is empty.
std::vector<Event> Recorder::Of(EventKind kind) const {
    std::vector<Event> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [kind](const Event& e) { return e.kind == kind; });
    return found;
}

std::size_t Recorder::Count(EventKind kind) const {
    return static_cast<std::size_t>(std::count_if(
        events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

// The names are string literals: they stay valid for the whole run and need no freeing.
const char* KindName(EventKind kind) {
    switch (kind) {
    case EventKind::CreateWindow:
        return "CreateWindow";
    case EventKind::DestroyWindow:
        return "DestroyWindow";
    case EventKind::MessageBox:
        return "MessageBox";
    case EventKind::Invalidate:
        return "Invalidate";
    case EventKind::UpdateWindow:
        return "UpdateWindow";
    case EventKind::BeginPaint:
        return "BeginPaint";
    case EventKind::EndPaint:
        return "EndPaint";
    case EventKind::Default:
        return "Default";
    case EventKind::CheckMenuItem:
        return "CheckMenuItem";
    case EventKind::AppendMenu:
        return "AppendMenu";
    case EventKind::SetIcon:
        return "SetIcon";
    case EventKind::SetText:
        return "SetText";
    case EventKind::CreateBrush:
        return "CreateBrush";
    case EventKind::SelectBrush:
        return "SelectBrush";
    case EventKind::SetWindowPos:
        return "SetWindowPos";
    case EventKind::SetClipboard:
        return "SetClipboard";
    case EventKind::FileDialog:
        return "FileDialog";
    case EventKind::DeleteBrush:
        return "DeleteBrush";
    case EventKind::GetDC:
        return "GetDC";
    case EventKind::ReleaseDC:
        return "ReleaseDC";
    case EventKind::Rectangle:
        return "Rectangle";
    case EventKind::Ellipse:
        return "Ellipse";
    case EventKind::DrawIcon:
        return "DrawIcon";
    case EventKind::SetCursor:
        return "SetCursor";
    case EventKind::EndDialog:
        return "EndDialog";
    case EventKind::AccessibleFocus:
        return "AccessibleFocus";
    case EventKind::AccessibleNameChange:
        return "AccessibleNameChange";
    case EventKind::AccessibleAnnounce:
        return "AccessibleAnnounce";
    case EventKind::AccessibleLiveRegion:
        return "AccessibleLiveRegion";
    case EventKind::AccessibleEnabled:
        return "AccessibleEnabled";
    }
    // Reached only by a value that has no case above. Without a default label, compilers can warn
    // when a new enumerator is left out of the switch.
    return "?";
}

namespace detail {

// Fill in the returned event before doing anything that may record another: whether the reference
// survives a later push_back depends on the container.
Event& Record(EventKind kind, const HWND__* wnd) {
    Recorder& recorder = Recording();
    Event event;
    event.kind = kind;
    // The id is copied instead of the handle, so the event stays readable after the window record
    // is deleted. 0 stands for a top-level window as well as for no window.
    event.window = wnd ? wnd->id : 0;
    recorder.events.push_back(std::move(event));
    // The local event has been moved from, so the reference must be to the stored element.
    return recorder.events.back();
}

} // namespace detail
} // namespace headless
