// The IUnknown part of the host's own COM objects: one interface besides IUnknown,
// a plain reference count that starts at one (the creator's), delete at zero.
// The test objects live on one thread, so the count needs no interlocking.
#pragma once

#include <windows.h>
#include <unknwn.h>

template <class Interface, const IID& InterfaceId>
class ComObject : public Interface {
public:
    virtual ~ComObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceId)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = --refs_;
        if (n == 0)
            delete this;
        return n;
    }
    ULONG refs() const { return refs_; }

private:
    ULONG refs_ = 1;
};
