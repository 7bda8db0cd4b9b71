// The IUnknown part of the plug-in's COM objects that others may hold: one interface
// besides IUnknown, a count that starts at one (the creator's) and that OLE may move
// from its own threads, delete at zero.
#pragma once

#include <windows.h>
#include <unknwn.h>

template <class Interface, const IID& InterfaceId>
class CComUnknown : public Interface {
public:
    virtual ~CComUnknown() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceId)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = InterlockedDecrement(&refs_);
        if (n == 0)
            delete this;
        return n;
    }

private:
    LONG refs_ = 1;
};
