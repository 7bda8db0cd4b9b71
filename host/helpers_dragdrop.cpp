// host.* OLE drag and drop: a drag driver with a drop source of its own that walks
// the cursor along a path, and a drop target that records what reaches a window.
//   host.DragDrop(dataObject, {{x, y}, ...}, "drop" | "cancel", effects)
//     -> hr, effect, {effect given to GiveFeedback, ...}
//     Every QueryContinueDrag moves the cursor to the next point (screen coordinates);
//     after the last one the drag drops or is cancelled.
//   host.CaptureDrops(hwnd, effect) -> hr of RegisterDragDrop with the recording target,
//     which answers every event with the effect (default copy)
//   host.CapturedDrops(hwnd) -> {{event = "enter" | "over" | "leave" | "drop", x =, y =,
//     effect = offered effects, formats = {ids}, block = CF_HDROP bytes, size =}, ...}
//   host.StopCapture(hwnd) -> hr of RevokeDragDrop
//   host.RevokeDragDrop(hwnd) -> hr; host.IsDropTarget(hwnd) -> whether OLE has a target for it
#include <windows.h>
#include <ole2.h>

#include <map>
#include <string>
#include <vector>

#include "com_object.h"
#include "helpers.h"

namespace {

// Drives an OLE drag from a list of points and records what a window's drop target is told.
// dragDrop gives DoDragDrop a PathSource, whose QueryContinueDrag both moves the cursor and
// decides when the drag ends; DoDragDrop blocks until then. On the other side captureDrops
// registers a CaptureTarget, and g_captures keeps it by window so that capturedDrops can read its
// records later. stopCapture discards those records, so scripts have to read them first.
class PathSource : public ComObject<IDropSource, IID_IDropSource> {
public:
    PathSource(std::vector<POINT> path, bool drop) : path_(std::move(path)), drop_(drop) {}
    // Key and button state are ignored, so the path alone decides the end. With three points,
    // calls one to three move the cursor, the fourth changes nothing and the fifth ends the drag;
    // an empty path ends on the second call.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override
    {
        if (next_ < path_.size()) {
            SetCursorPos(path_[next_].x, path_[next_].y);
            ++next_;
            return S_OK;
        }
        // One more round at the last point, so that the target saw it.
        if (!settled_) {
            settled_ = true;
            return S_OK;
        }
        return drop_ ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    }
    // Logs the effect on each call, repeats included; the return value leaves the cursor shape to
    // OLE.
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        feedback_.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    const std::vector<DWORD>& feedback() const { return feedback_; }

private:
    std::vector<POINT> path_;
    bool drop_;
    size_t next_ = 0;
    bool settled_ = false;
    std::vector<DWORD> feedback_;
};

int dragDrop(lua_State* L)
{
    auto* object = static_cast<IDataObject*>(lua_touserdata(L, 1));
    luaL_checktype(L, 2, LUA_TTABLE);
    std::vector<POINT> path;
    int n = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 2, i);
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        path.push_back(POINT{static_cast<LONG>(lua_tointeger(L, -2)), static_cast<LONG>(lua_tointeger(L, -1))});
        lua_pop(L, 3);
    }
    bool drop = std::string(luaL_optstring(L, 3, "drop")) == "drop";
    DWORD effects = static_cast<DWORD>(luaL_optinteger(L, 4, DROPEFFECT_COPY | DROPEFFECT_LINK));
    // Puts the cursor at the start beforehand, so that the drag does not begin over whatever
    // window lies under the old position. The first QueryContinueDrag sets the same point again.
    if (!path.empty())
        SetCursorPos(path[0].x, path[0].y);
    auto* source = new PathSource(path, drop);
    DWORD effect = 0;
    HRESULT hr = DoDragDrop(object, source, effects, &effect);
    lua_pushnumber(L, hr);
    lua_pushinteger(L, static_cast<lua_Integer>(effect));
    lua_newtable(L);
    int i = 0;
    for (DWORD e : source->feedback()) {
        lua_pushinteger(L, static_cast<lua_Integer>(e));
        lua_rawseti(L, -2, ++i);
    }
    // The feedback list lives in the source, so our reference is given up only after the list has
    // been copied to Lua.
    source->Release();
    return 3;
}

// One event as the target saw it. formats, block and size stay empty for "over" and "leave", which
// bring no data object; offered is the effect before the target's answer.
struct Record {
    std::string event;
    POINTL point;
    DWORD offered;
    std::vector<CLIPFORMAT> formats;
    std::string block;
    size_t size;
};

// Answers by masking: with copy and link offered (1 | 4 = 5), an answer of copy (1) gives 1 and an
// answer of move (2) gives 0. Each method records before it masks, since the mask overwrites the
// offered effects.
class CaptureTarget : public ComObject<IDropTarget, IID_IDropTarget> {
public:
    explicit CaptureTarget(DWORD answer) : answer_(answer) {}
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* object, DWORD, POINTL pt, DWORD* effect) override
    {
        record("enter", object, pt, effect ? *effect : 0);
        if (effect)
            *effect &= answer_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL pt, DWORD* effect) override
    {
        record("over", nullptr, pt, effect ? *effect : 0);
        if (effect)
            *effect &= answer_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        record("leave", nullptr, POINTL{0, 0}, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* object, DWORD, POINTL pt, DWORD* effect) override
    {
        record("drop", object, pt, effect ? *effect : 0);
        if (effect)
            *effect &= answer_;
        return S_OK;
    }
    std::vector<Record> records;

private:
    // Reads what it needs during the call and keeps no reference to the data object, so the
    // records stay readable once the drag is over. An object without CF_HDROP gives size 0 and an
    // empty block.
    void record(const char* event, IDataObject* object, POINTL pt, DWORD offered)
    {
        Record r{event, pt, offered, {}, {}, 0};
        if (object) {
            IEnumFORMATETC* e = nullptr;
            if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &e)) && e) {
                FORMATETC f;
                ULONG got = 0;
                while (e->Next(1, &f, &got) == S_OK && got == 1) {
                    r.formats.push_back(f.cfFormat);
                    if (f.ptd)
                        CoTaskMemFree(f.ptd);
                }
                e->Release();
            }
            FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            STGMEDIUM m{};
            if (SUCCEEDED(object->GetData(&f, &m))) {
                if (m.tymed == TYMED_HGLOBAL) {
                    // GlobalSize may exceed the size asked for at allocation, so block can hold
                    // bytes after the end of the file list.
                    r.size = GlobalSize(m.hGlobal);
                    if (const char* p = static_cast<const char*>(GlobalLock(m.hGlobal))) {
                        r.block.assign(p, r.size);
                        GlobalUnlock(m.hGlobal);
                    }
                }
                ReleaseStgMedium(&m);
            }
        }
        records.push_back(r);
    }
    DWORD answer_;
};

// Each entry holds one reference, apart from the one OLE holds while the window is registered. An
// entry can outlive the registration, as revokeDragDrop leaves the map alone.
std::map<HWND, CaptureTarget*> g_captures;

int captureDrops(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    DWORD answer = static_cast<DWORD>(luaL_optinteger(L, 2, DROPEFFECT_COPY));
    auto* target = new CaptureTarget(answer);
    HRESULT hr = RegisterDragDrop(hwnd, target);
    if (SUCCEEDED(hr)) {
        // An older entry is left when the window was revoked without stopCapture; its target is
        // released before it is replaced. For a new window the lookup creates a null entry, which
        // the test passes over.
        if (g_captures[hwnd])
            g_captures[hwnd]->Release();
        g_captures[hwnd] = target;
    } else {
        // Not registered, for instance because the window already has a target: the new object
        // goes and an existing capture stays in place.
        target->Release();
    }
    lua_pushnumber(L, hr);
    return 1;
}

int capturedDrops(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    lua_newtable(L);
    auto it = g_captures.find(hwnd);
    if (it == g_captures.end())
        return 1;
    int i = 0;
    for (const Record& r : it->second->records) {
        lua_createtable(L, 0, 7);
        lua_pushstring(L, r.event.c_str());
        lua_setfield(L, -2, "event");
        lua_pushinteger(L, r.point.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, r.point.y);
        lua_setfield(L, -2, "y");
        lua_pushinteger(L, static_cast<lua_Integer>(r.offered));
        lua_setfield(L, -2, "effect");
        lua_newtable(L);
        for (size_t k = 0; k < r.formats.size(); ++k) {
            lua_pushinteger(L, r.formats[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
        lua_setfield(L, -2, "formats");
        if (r.size) {
            lua_pushlstring(L, r.block.data(), r.block.size());
            lua_setfield(L, -2, "block");
            lua_pushinteger(L, static_cast<lua_Integer>(r.size));
            lua_setfield(L, -2, "size");
        }
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

// Our reference is released and the entry erased even when RevokeDragDrop fails, as it does for a
// window that was revoked before.
int stopCapture(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    HRESULT hr = RevokeDragDrop(hwnd);
    auto it = g_captures.find(hwnd);
    if (it != g_captures.end()) {
        it->second->Release();
        g_captures.erase(it);
    }
    lua_pushnumber(L, hr);
    return 1;
}

int revokeDragDrop(lua_State* L)
{
    lua_pushnumber(L, RevokeDragDrop(static_cast<HWND>(lua_touserdata(L, 1))));
    return 1;
}

// host.IsDropTarget(hwnd) -> whether OLE has a drop target for the window.
int isDropTarget(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    // Registering again tells: a registered window refuses a second target.
    auto* probe = new CaptureTarget(0);
    HRESULT hr = RegisterDragDrop(hwnd, probe);
    // Success means that there was no target; the probe is taken off again at once to leave the
    // window as it was.
    if (SUCCEEDED(hr))
        RevokeDragDrop(hwnd);
    probe->Release();
    // Other failures, such as an invalid window, count as false too.
    lua_pushboolean(L, hr == DRAGDROP_E_ALREADYREGISTERED);
    return 1;
}

const HostHelper kDragDropHelpers[] = {
    {"DragDrop", dragDrop},
    {"CaptureDrops", captureDrops},
    {"CapturedDrops", capturedDrops},
    {"StopCapture", stopCapture},
    {"RevokeDragDrop", revokeDragDrop},
    {"IsDropTarget", isDropTarget},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kDragDropHelpers);
