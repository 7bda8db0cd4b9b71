// DragDropShell: host windows as OLE drop targets whose events call Lua functions.
#include <windows.h>
#include <ole2.h>

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data_object.h"
#include "lua_call_anchor.h"
#include "lua_glue.h"
#include "shell_objects.h"

namespace {

// The text of a drag and the effect it offers, read when the drag enters; the hooks
// see it on every move and on the drop. Not reference counted: the one instance
// lives as long as the process.
class CDropTarget : public IDropTarget {
public:
    virtual ~CDropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }

    // Clears the text and effect of the previous drag first, so an unreadable object offers
    // DROPEFFECT_NONE. Exceptions stop here because they must not cross the COM boundary into OLE.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* object, DWORD, POINTL, DWORD* effect) override
    {
        text_.clear();
        effect_ = DROPEFFECT_NONE;
        try {
            if (object)
                readDrag(object);
        } catch (...) {
            text_.clear();
            effect_ = DROPEFFECT_NONE;
        }
        if (effect)
            *effect = effect_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override
    {
        DWORD result = effect_;
        // Without text the hook is not asked, and the effect found on entry stands.
        if (!text_.empty())
            result = OnDragOver(format_, text_, point);
        if (effect)
            *effect = result;
        return S_OK;
    }

    // Nothing to undo: the next DragEnter resets the text and the effect.
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }

    // Works from the text read on entry and ignores the object passed here. The effect is reported
    // before the hook runs, so OnDrop has no influence on it.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL point, DWORD* effect) override
    {
        if (effect)
            *effect = effect_;
        if (!text_.empty())
            OnDrop(format_, text_, point);
        return S_OK;
    }

    virtual DWORD OnDragOver(WORD, const std::wstring&, POINTL) { return effect_; }
    virtual void OnDrop(WORD, const std::wstring&, POINTL) {}

protected:
    WORD format_ = 0;
    DWORD effect_ = DROPEFFECT_NONE;
    std::wstring text_;

private:
    void readDrag(IDataObject* object)
    {
        // One path is enough, since only the first file of a list becomes the drag's text.
        DataObjectContent data = ReadDataObjectContent(object, 1);
        if (data.enumerated)
            format_ = data.format;
        // Leaves effect_ at DROPEFFECT_NONE, so a drag without readable data is refused.
        if (!data.read)
            return;
        if (data.format == CF_HDROP) {
            if (!data.files.empty())
                text_ = data.files[0];
            effect_ = DROPEFFECT_LINK;
        } else {
            text_ = data.text;
            UINT url = UrlClipboardFormat();
            // URLs are offered as a link like files, plain text as a copy.
            effect_ = url != 0 && data.format == url ? DROPEFFECT_LINK : DROPEFFECT_COPY;
        }
    }
};

using Callbacks = std::vector<std::shared_ptr<CLuaEvent>>;

// One target serves all registered windows, so each event finds its window again from the mouse
// position. A window's callbacks sit in fixed slots: 0 for the drop, 1 for the optional drag-over.
class CDragDropShell : public CDropTarget {
public:
    // The callback's answer is stored in effect_, so it also holds for later moves that find no
    // callback and for the effect reported on the drop.
    DWORD OnDragOver(WORD format, const std::wstring& text, POINTL point) override
    {
        HWND window = nullptr;
        std::shared_ptr<CLuaEvent> fn = callback(point, 1, window);
        if (!fn)
            return effect_;
        // The callback may revoke or re-register its window: it holds its own event.
        CLuaCallAnchor anchor(fn);
        lua_State* L = anchor.State();
        int top = lua_gettop(L);
        // A result that is no number converts to 0, which is DROPEFFECT_NONE: a callback returning
        // nil refuses the drop at this point. If the push or the call fails, the previous effect
        // stays.
        if (push(fn, L, window, format, text, point) && fn->Call(4, 1) && lua_gettop(L) > top)
            effect_ = static_cast<DWORD>(lua_tointeger(L, -1));
        // Drops the result and anything a failed call left behind, so repeated moves do not fill
        // the thread's stack.
        lua_settop(L, top);
        return effect_;
    }

    // Uses slot 0 and asks for no results, as the effect has already been reported.
    void OnDrop(WORD format, const std::wstring& text, POINTL point) override
    {
        HWND window = nullptr;
        std::shared_ptr<CLuaEvent> fn = callback(point, 0, window);
        if (!fn)
            return;
        CLuaCallAnchor anchor(fn);
        lua_State* L = anchor.State();
        int top = lua_gettop(L);
        if (push(fn, L, window, format, text, point))
            fn->Call(4, 0);
        lua_settop(L, top);
    }

    // Detaches and drops the callbacks of the window; calls in progress keep theirs.
    void Forget(HWND window)
    {
        auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        // The callbacks leave the map before they are detached, so a lookup from then on finds no
        // entry. The local vector keeps them alive through the loop.
        Callbacks callbacks;
        callbacks.swap(it->second);
        windows_.erase(it);
        for (const auto& event : callbacks) {
            if (event)
                event->Detach();
        }
    }

    // Replaces earlier callbacks of the window. The order of the push_back calls sets the slot
    // numbers that OnDrop and OnDragOver ask for. If the stack top is nil after the first Attach,
    // the window gets one slot only and its drags keep the effect found on entry.
    void Register(HWND window, lua_State* L)
    {
        Forget(window);
        Callbacks callbacks;
        auto drop = std::make_shared<CLuaEvent>();
        drop->Attach(L, -1);
        callbacks.push_back(drop);
        if (lua_type(L, -1) != LUA_TNIL) {
            auto over = std::make_shared<CLuaEvent>();
            over->Attach(L, -1);
            callbacks.push_back(over);
        }
        // The record is in place before OLE learns of the target, so the first event can already
        // find it.
        windows_[window] = std::move(callbacks);
        HRESULT hr = ::RegisterDragDrop(window, this);
        // The window may still have a target from an earlier registration. That one is revoked and
        // the registration tried once more.
        if (hr == DRAGDROP_E_ALREADYREGISTERED) {
            ::RevokeDragDrop(window);
            hr = ::RegisterDragDrop(window, this);
        }
        // Records of a window that OLE did not take would only wait for a revoke.
        if (FAILED(hr))
            Forget(window);
    }

    void Revoke(HWND window)
    {
        Forget(window);
        ::RevokeDragDrop(window);
    }

private:
    // The callback of the slot for the registered window right under the point.
    std::shared_ptr<CLuaEvent> callback(POINTL point, size_t slot, HWND& window)
    {
        // OLE passes screen coordinates, which is what WindowFromPoint takes. A child window
        // covering the point is looked up itself, so it finds nothing unless it was registered
        // too.
        window = WindowFromPoint(POINT{point.x, point.y});
        auto it = windows_.find(window);
        if (!window || it == windows_.end() || it->second.size() <= slot)
            return nullptr;
        const std::shared_ptr<CLuaEvent>& fn = it->second[slot];
        // An event without a Lua state counts as no callback.
        if (!fn || !fn->State())
            return nullptr;
        // Returned by value, so the caller shares ownership and the event outlives a Forget during
        // the call.
        return fn;
    }

    // Puts the callback and its four arguments on the stack, in the order and number that Call(4,
    // ...) relies on. False means that the stack had no room and nothing was pushed.
    static bool push(const std::shared_ptr<CLuaEvent>& fn, lua_State* L, HWND window, WORD format,
        const std::wstring& text, POINTL point)
    {
        if (!lua_checkstack(L, 6))
            return false;
        POINT client{point.x, point.y};
        // Lua gets positions relative to the window: with the client area starting at (100, 200),
        // the screen point (130, 250) arrives as 30, 50.
        ScreenToClient(window, &client);
        fn->Push();
        lua_pushinteger(L, format);
        PushWideAsUtf8(L, text);
        lua_pushinteger(L, client.x);
        lua_pushinteger(L, client.y);
        return true;
    }

    std::map<HWND, Callbacks> windows_;
};

// The instance is never deleted. OLE keeps pointers to it while windows are registered, and its
// AddRef and Release do not count them.
CDragDropShell* shellObject()
{
    static CDragDropShell* shell = new (std::nothrow) CDragDropShell;
    return shell;
}

} // namespace

void* __stdcall GetDragDropShellObject(int)
{
    return shellObject();
}

// The window is argument 2, while Register takes the callbacks from the top of the stack, so
// nothing may be left pushed above them before that call.
int DragDropShell_RegisterDragDrop(lua_State* L)
{
    auto* self = static_cast<CDragDropShell*>(CheckReceiver(L, kDragDropShellClassName));
    HWND window = static_cast<HWND>(ToHandle(L, 2));
    if (!self)
        return 0;
    return GuardedCall(L, [&] {
        self->Register(window, L);
        return 0;
    });
}

// Drops the Lua callbacks as well as the OLE registration; a window without callbacks is still
// passed on to RevokeDragDrop.
int DragDropShell_RevokeDragDrop(lua_State* L)
{
    auto* self = static_cast<CDragDropShell*>(CheckReceiver(L, kDragDropShellClassName));
    HWND window = static_cast<HWND>(ToHandle(L, 2));
    if (!self)
        return 0;
    return GuardedCall(L, [&] {
        self->Revoke(window);
        return 0;
    });
}
