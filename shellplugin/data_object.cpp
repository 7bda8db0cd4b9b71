/*
 * Builds and reads the global memory blocks that carry files and text through OLE transfers.
 * Outgoing paths are packed into one CF_HDROP block, which a data object owns and copies for each
 * successful GetData. Incoming data objects are scanned format by format until a wanted one
 * arrives as global memory, and the reader for that format turns the block into UTF-16. Within the
 * data object formats_ and media_ run in parallel, so an index from find is good for both.
 */
#include "data_object.h"

#include <shlobj.h>

#include <cstring>
#include <limits>
#include <new>

#include "string_convert.h"

CDataObject::~CDataObject()
{
    // The stored media have a null pUnkForRelease, so ReleaseStgMedium frees the blocks
    // themselves. This ends the ownership that Add took over.
    for (STGMEDIUM& m : media_)
        ReleaseStgMedium(&m);
}

bool CDataObject::Add(const FORMATETC& format, HGLOBAL block)
{
    // Both vectors get their room before either grows. The two push_back calls then cannot throw,
    // which keeps the vectors equally long and lets false mean that the caller still owns the
    // block.
    try {
        formats_.reserve(formats_.size() + 1);
        media_.reserve(media_.size() + 1);
    } catch (...) {
        return false;
    }
    STGMEDIUM m{};
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = block;
    m.pUnkForRelease = nullptr;
    formats_.push_back(format);
    media_.push_back(m);
    return true;
}

int CDataObject::find(const FORMATETC* format) const
{
    if (!format)
        return -1;
    for (size_t i = 0; i < formats_.size(); ++i) {
        const FORMATETC& f = formats_[i];
        // tymed is a bit mask, so a request for TYMED_HGLOBAL | TYMED_ISTREAM is served by a
        // stored TYMED_HGLOBAL entry. The request's lindex and ptd play no part in the match.
        if ((f.tymed & format->tymed) && f.cfFormat == format->cfFormat && f.dwAspect == format->dwAspect)
            return static_cast<int>(i);
    }
    return -1;
}

// Hands out a copy of the stored block, so the receiver can free its medium while the object goes
// on serving later requests.
HRESULT STDMETHODCALLTYPE CDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!medium)
        return E_POINTER;
    int i = find(format);
    if (i < 0)
        return DV_E_FORMATETC;
    const STGMEDIUM& stored = media_[static_cast<size_t>(i)];
    SIZE_T size = GlobalSize(stored.hGlobal);
    const void* src = GlobalLock(stored.hGlobal);
    if (!src)
        return E_OUTOFMEMORY;
    // The handle of a GMEM_FIXED block is its address, so the copy can be written without a lock.
    // The stored block may be moveable and has to stay locked until the bytes are over.
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
    if (!copy) {
        GlobalUnlock(stored.hGlobal);
        return E_OUTOFMEMORY;
    }
    std::memcpy(copy, src, size);
    GlobalUnlock(stored.hGlobal);
    medium->tymed = stored.tymed;
    medium->hGlobal = copy;
    // With no release object, ReleaseStgMedium on the receiving side frees the copy.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE CDataObject::QueryGetData(FORMATETC* format)
{
    return find(format) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    // A caller may look at ptd in spite of the failure code, so it must not be left holding a
    // stray pointer.
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out)
{
    if (!out)
        return E_POINTER;
    // Only the readable formats can be listed, in line with SetData, which accepts none.
    if (direction != DATADIR_GET) {
        *out = nullptr;
        return E_NOTIMPL;
    }
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats_.size()), formats_.data(), out);
}

HRESULT STDMETHODCALLTYPE CDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE CDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE CDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    // Escape is tested first, so it cancels even when the button is released at the same moment.
    // Only the left button keeps a drag going: with another button alone the first query already
    // reports a drop.
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON))
        return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// The block belongs to this function until Add succeeds, then to the object. The caller receives
// the object's initial reference and ends it with Release.
IDataObject* CreateFileDropDataObject(const std::vector<std::wstring>& paths)
{
    // Header, every path with its NUL, the closing NUL: counted from the paths alone.
    const size_t limit = std::numeric_limits<DWORD>::max();
    // Starts at 1 for the closing NUL. Paths of 4 and 5 characters give 1 + 5 + 6 = 12 units, so
    // 24 bytes follow the header.
    size_t units = 1;
    for (const std::wstring& p : paths) {
        // Compares against the room left instead of adding first, so the sum cannot wrap. units
        // never passes the quotient, which keeps the subtraction from going below zero and the
        // total within a DWORD.
        if (p.size() + 1 > (limit - sizeof(DROPFILES)) / sizeof(wchar_t) - units)
            return nullptr;
        units += p.size() + 1;
    }
    size_t bytes = sizeof(DROPFILES) + units * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes);
    if (!block)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    if (!header) {
        GlobalFree(block);
        return nullptr;
    }
    // pFiles is the byte offset of the first path from the start of the block; the paths follow
    // the header directly.
    header->pFiles = sizeof(DROPFILES);
    header->pt.x = 0;
    header->pt.y = 0;
    header->fNC = FALSE;
    header->fWide = TRUE;
    wchar_t* out = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const std::wstring& p : paths) {
        std::memcpy(out, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
        out += p.size() + 1;
    }
    *out = L'\0';
    GlobalUnlock(block);

    CDataObject* object = new (std::nothrow) CDataObject;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // If Add fails, the block was not taken and is freed here. Releasing the object's only
    // reference then deletes it without touching the block.
    if (!object || !object->Add(format, block)) {
        GlobalFree(block);
        if (object)
            object->Release();
        return nullptr;
    }
    return object;
}

namespace {

// Locks a block for reading and unlocks it again.
class BlockView {
public:
    explicit BlockView(HGLOBAL block) : block_(block)
    {
        // A null handle or a failed lock leaves data_ null. size() then reports 0 and the
        // destructor does not unlock.
        if (block_) {
            size_ = GlobalSize(block_);
            data_ = static_cast<const BYTE*>(GlobalLock(block_));
        }
    }
    ~BlockView()
    {
        if (data_)
            GlobalUnlock(block_);
    }
    BlockView(const BlockView&) = delete;
    BlockView& operator=(const BlockView&) = delete;
    const BYTE* data() const { return data_; }
    size_t size() const { return data_ ? size_ : 0; }

private:
    HGLOBAL block_;
    const BYTE* data_ = nullptr;
    size_t size_ = 0;
};

// Counts units before the first NUL or the end of the block; an odd last byte is ignored, so 7
// bytes hold at most 3 units. Units are fetched with memcpy because a path offset taken from a
// header need not be aligned for wchar_t.
size_t wideLength(const BYTE* p, size_t bytes)
{
    size_t units = bytes / sizeof(wchar_t);
    size_t n = 0;
    while (n < units) {
        wchar_t c;
        std::memcpy(&c, p + n * sizeof(wchar_t), sizeof(c));
        if (c == 0)
            break;
        ++n;
    }
    return n;
}

std::wstring wideAt(const BYTE* p, size_t units)
{
    std::wstring s(units, L'\0');
    if (units)
        std::memcpy(&s[0], p, units * sizeof(wchar_t));
    return s;
}

} // namespace

std::wstring ReadWideBlock(HGLOBAL block)
{
    BlockView view(block);
    if (!view.data())
        return {};
    return wideAt(view.data(), wideLength(view.data(), view.size()));
}

std::wstring ReadAnsiBlock(HGLOBAL block)
{
    BlockView view(block);
    std::wstring out;
    if (!view.data())
        return out;
    const char* s = reinterpret_cast<const char*>(view.data());
    size_t n = strnlen(s, view.size());
    AnsiToUtf16(s, n, out);
    return out;
}

// The result tells only whether the header is usable: an empty list still gives true. paths is
// emptied in either case.
bool ReadDropFilesBlock(HGLOBAL block, std::vector<std::wstring>& paths, size_t maxFiles)
{
    paths.clear();
    BlockView view(block);
    if (!view.data() || view.size() < sizeof(DROPFILES))
        return false;
    DROPFILES header;
    std::memcpy(&header, view.data(), sizeof(header));
    // The offset may not point into the header or past the block. An offset equal to the block
    // size passes and yields no paths.
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles > view.size())
        return false;
    size_t pos = header.pFiles;
    const size_t end = view.size();
    while (paths.size() < maxFiles && pos < end) {
        if (header.fWide) {
            // n = 0 is the closing NUL of the list. Otherwise the step covers the path and its own
            // NUL: from offset 20, a path of 4 units leads to 20 + 10 = 30.
            size_t n = wideLength(view.data() + pos, end - pos);
            // A path that runs to the end of the block without its NUL is cut off.
            if (n == 0 || pos + (n + 1) * sizeof(wchar_t) > end)
                break;
            paths.push_back(wideAt(view.data() + pos, n));
            pos += (n + 1) * sizeof(wchar_t);
        } else {
            const char* s = reinterpret_cast<const char*>(view.data() + pos);
            size_t n = strnlen(s, end - pos);
            if (n == 0 || pos + n + 1 > end)
                break;
            std::wstring path;
            AnsiToUtf16(s, n, path);
            paths.push_back(path);
            pos += n + 1;
        }
    }
    return true;
}

UINT UrlClipboardFormat()
{
    // Registered on the first call and kept from then on, including a 0 from a failed
    // registration.
    static const UINT id = RegisterClipboardFormatW(L"UniformResourceLocator");
    return id;
}

namespace {

// Releases what an enumerator hands out.
class FormatEnum {
public:
    explicit FormatEnum(IEnumFORMATETC* e) : e_(e) {}
    ~FormatEnum()
    {
        if (e_)
            e_->Release();
    }
    FormatEnum(const FormatEnum&) = delete;
    FormatEnum& operator=(const FormatEnum&) = delete;
    // An error from the enumerator ends the loop just as the end of the list does.
    bool next(FORMATETC& f)
    {
        ULONG got = 0;
        return e_ && e_->Next(1, &f, &got) == S_OK && got == 1;
    }

private:
    IEnumFORMATETC* e_;
};

// The test for 0 keeps a failed registration from making format 0 count as a URL.
bool wanted(CLIPFORMAT format)
{
    UINT url = UrlClipboardFormat();
    return format == CF_UNICODETEXT || format == CF_TEXT || format == CF_HDROP || (url != 0 && format == url);
}

} // namespace

// Borrows the object: its reference count is left to the caller.
DataObjectContent ReadDataObjectContent(IDataObject* object, size_t maxFiles)
{
    DataObjectContent out;
    IEnumFORMATETC* raw = nullptr;
    if (FAILED(object->EnumFormatEtc(DATADIR_GET, &raw)) || !raw)
        return out;
    FormatEnum formats(raw);
    FORMATETC f;
    while (formats.next(f)) {
        // The target device was allocated for the receiver of the entry, so it is freed here. The
        // pointer is cleared because f goes on to GetData, which must not see freed memory.
        if (f.ptd)
            CoTaskMemFree(f.ptd);
        f.ptd = nullptr;
        out.enumerated = true;
        out.format = f.cfFormat;
        if (!wanted(f.cfFormat))
            continue;
        STGMEDIUM medium{};
        if (FAILED(object->GetData(&f, &medium)))
            continue;
        // A medium of another kind, such as a stream, is released unread and the scan moves on to
        // the next format.
        bool global = medium.tymed == TYMED_HGLOBAL && medium.hGlobal;
        if (global) {
            if (f.cfFormat == CF_UNICODETEXT)
                out.text = ReadWideBlock(medium.hGlobal);
            else if (f.cfFormat == CF_HDROP)
                ReadDropFilesBlock(medium.hGlobal, out.files, maxFiles);
            else
                out.text = ReadAnsiBlock(medium.hGlobal);
            out.read = true;
        }
        ReleaseStgMedium(&medium);
        // Global memory ends the scan even if nothing was found in it: a file list with an
        // unusable header gives read = true and no files.
        if (global)
            break;
    }
    return out;
}
