// AIModel file reading and writing.
//
// The reader takes outside bytes: every read is checked against the bytes
// left in the innermost chunk (or the file), counts are checked against
// those bytes before anything is reserved, and a chunk that claims more than
// its enclosing chunk holds stops the load as corrupted. An entry that reads
// past its own chunk is damaged and skipped; the next entry starts at the
// chunk's end.
//
// [SECTION] Reader
// [SECTION] Load, reload, save
// [SECTION] Readers of versions 5 and later
// [SECTION] Readers of versions 0 to 4
// [SECTION] Reader helpers
// [SECTION] Writers

#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogLoadSave = 3;
// LoadFrom reads any higher version as this one, and Save writes this one. A change to what the
// writers below emit needs a new number here and a version test in the matching reader.
constexpr u8 kFileVersion = 10;
// Smallest entry of a table: its chunk size.
constexpr u32 kChunkHeaderSize = 4;

}  // namespace

// [SECTION] Reader

struct AIModelFileReader {
    // Slot 0 of ends is the file itself, so at most seven chunks can be nested: BeginChunk refuses
    // to open one at depth 7, where depth + 1 reaches 8.
    static constexpr u32 kMaxDepth = 8;

    // Keeps references to the file and the name, so both must outlive the reader.
    AIModelFileReader(File& f, const String& resourceName, u8 fileVersion)
        : file(f), name(resourceName), version(fileVersion) {
        ends[0] = f.GetBuffer().GetSize();
    }

    u32 End() const { return ends[depth]; }
    // Gives 0 once the position is at or past the end. A plain subtraction would wrap there to a
    // huge count and let every later check pass.
    u32 Left() const {
        const u32 position = file.GetPosition();
        return position < End() ? End() - position : 0;
    }
    // Once either flag is set, the read methods return 0 or an empty text without moving the
    // position, so a caller may read several fields in a row and test once at the end.
    bool Ok() const { return !corrupt && !damaged; }

    // A short read inside a chunk damages the entry; outside, the file.
    bool Short(u32 wanted) {
        if (Left() >= wanted) {
            return false;
        }
        if (depth > 0) {
            damaged = true;
        } else {
            MarkCorrupt();
        }
        return true;
    }
    // Logs at the first call only; later failures of the same load just find the flag set.
    void MarkCorrupt() {
        if (!corrupt) {
            Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", name.GetText());
        }
        corrupt = true;
    }

    // A 0 can be a stored value or a refused read; only Ok() tells them apart.
    u32 U32() {
        if (!Ok() || Short(4)) {
            return 0;
        }
        return file.ReadUInt32();
    }
    u8 U8() {
        if (!Ok() || Short(1)) {
            return 0;
        }
        return file.ReadUInt8();
    }
    float F32() {
        if (!Ok() || Short(4)) {
            return 0.0f;
        }
        return file.ReadFloat();
    }
    void Text(String& out) {
        out.Clear();
        // The length is read once to check it, then the position goes back to start because
        // ReadString reads the length again itself. With a stored length of 5 and 3 bytes left,
        // Short raises its flag and out stays empty.
        const u32 start = file.GetPosition();
        const u32 count = U32();
        if (!Ok() || count == 0) {
            return;
        }
        if (Short(count)) {
            return;
        }
        file.SetPosition(start);
        file.ReadString(out, count);
    }
    // A table count, refused when the bytes left cannot hold that many
    // entries of at least minimum bytes each.
    u32 Count(u32 minimum) {
        // Dividing the bytes left avoids the overflow that count * minimum could have. With 10
        // bytes left and a minimum of 4, a count of 2 passes and 3 is refused.
        const u32 count = U32();
        if (Ok() && count > Left() / minimum) {
            if (depth > 0) {
                damaged = true;
            } else {
                MarkCorrupt();
            }
            return 0;
        }
        return Ok() ? count : 0;
    }

    bool BeginChunk() {
        // The size does not include its own four bytes. Missing size bytes are judged by Short:
        // inside another chunk they damage the enclosing entry, at file level they corrupt the
        // load.
        const u32 size = U32();
        if (!Ok()) {
            return false;
        }
        // Comparing with Left() keeps each chunk's end within the end of the chunk around it: a
        // size of 24 with 20 bytes left is corrupted. Adding before this check could overflow.
        if (size > Left() || depth + 1 >= kMaxDepth) {
            MarkCorrupt();
            return false;
        }
        ++depth;
        ends[depth] = file.GetPosition() + size;
        return true;
    }
    // Moves to the chunk's end; the entry's damage stays with the entry.
    void EndChunk() {
        // Sets the position whether the entry read too little or too much, so a skipped or refused
        // entry needs no clean-up reads. Each call must pair with a BeginChunk that returned true.
        file.SetPosition(ends[depth]);
        --depth;
    }

    File& file;
    const String& name;
    u8 version;
    u32 ends[kMaxDepth] = {};
    u32 depth = 0;
    // Corrupt concerns the whole load and stays set once raised; damaged concerns the current
    // entry and is cleared by ReadChunks.
    bool corrupt = false;
    bool damaged = false;
};

namespace {

// Reads a table of chunks; entry(reader) reads one entry inside its chunk
// and is told whether it was damaged through the reader's flag.
template <typename Entry>
void ReadChunks(AIModelFileReader& in, u32 count, Entry entry) {
    // When BeginChunk fails inside a nested table, the damaged flag it raised is left standing, so
    // the entry that holds the table is refused too.
    for (u32 i = 0; i < count && !in.corrupt; ++i) {
        if (!in.BeginChunk()) {
            return;
        }
        in.damaged = false;
        entry();
        // Clearing the flag here keeps a bad table item from condemning the variable that holds
        // the table. The entry callback must therefore test Ok() itself before it returns.
        in.damaged = false;
        in.EndChunk();
    }
}

void ReadXMLValue(AIModelFileReader& in, AIVariable& value, bool textOnly) {
    String text;
    // The text is read before any early return, so the position is past this field even without an
    // XML link and the fields after it still line up.
    in.Text(text);
    AIXMLLink* xml = AIXMLLink::Get();
    if (!in.Ok() || text.IsEmpty() || xml == nullptr || value.xml == nullptr) {
        return;
    }
    const u32 length = text.GetTextLength();
    // Versions 8 and 9 pass textOnly and are always parsed. In version 10 a '<' anywhere marks
    // markup: "<a/>" is parsed, while "menu" is taken as a template name.
    if (textOnly || std::memchr(text.GetText(), '<', length) != nullptr) {
        xml->Parse(value.xml, text.GetText());
        return;
    }
    if (!Resource::IsSafeName(text)) {
        Log::ErrorF(kLogLoadSave, "AIModel '%s': refused template name '%s'", in.name.GetText(), text.GetText());
        return;
    }
    xml->CreateFromTemplate(value.xml, text);
}

void ReadTableItems(AIModelFileReader& in, AIVariable& value) {
    // An item takes at least five bytes, its chunk size and one byte of value, so 14 bytes left
    // allow two items at most. The Reserve below relies on this bound.
    const u32 count = in.Count(kChunkHeaderSize + 1);
    if (!in.Ok() || value.table == nullptr) {
        return;
    }
    value.table->Reserve(value.table->GetCount() + count);
    ReadChunks(in, count, [&] {
        // The item is added as nil and loaded in place. A refused item is still the last one when
        // it is removed, so the next item takes its index and the table has no gap.
        const i32 index = value.table->Add(AIVariable());
        if (index < 0) {
            return;
        }
        AIVariable& item = (*value.table)[static_cast<u32>(index)];
        // The item's bytes end at its chunk: read a copy bounded by it.
        if (!item.Load(in.file) || in.file.GetPosition() > in.End()) {
            item.SetType(AIVariable::kTypeNil);
            value.table->RemoveAt(static_cast<u32>(index));
        }
    });
}

}  // namespace

// [SECTION] Load, reload, save

bool AIModel::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kFileVersion)) {
        SetLoading(false);
        return false;
    }
    // Damaged entries do not make this false, only corruption does. A failed read empties the
    // members so that no half-read model remains, and the model is neither bound nor registered.
    const bool read = LoadFrom(file, version);
    if (!read) {
        ClearMembers();
    }
    SetLoading(false);
    SetModified(false);
    file.Close();
    if (!read) {
        return false;
    }
    // Comes after the loading flag is cleared and the file is closed, and only for a complete
    // read, since binding works on the members just filled.
    BindCompiledModel();
    OnLoaded();
    // The current game's manager runs the model from now on.
    AIModelManager* manager = AIModelManager::GetCurrent();
    if (manager != nullptr && !manager->IsModelRegistered(this)) {
        manager->RegisterModel(this);
    }
    return true;
}

bool AIModel::LoadFrom(File& file, u8 version) {
    if (version > kFileVersion) {
        version = kFileVersion;
    }
    AIModelFileReader in(file, GetName(), version);
    // Below version 4 the file has no flags word and mModelFlags keeps the value it had.
    if (version >= 4) {
        mModelFlags = in.U32();
    }
    // The order of the calls is the order of the lists in the file. The old layout stores two
    // groups, base then meta, each with its own variables and functions; states belong to the
    // first and handlers to the second.
    if (version >= 5) {
        ReadVariables(in);
        ReadFunctions(in);
        ReadStates(in);
        ReadHandlers(in);
    } else {
        ReadOldVariables(in);
        ReadOldFunctions(in, ScriptGroup::kBase);
        ReadOldStates(in);
        ReadOldVariables(in);
        ReadOldFunctions(in, ScriptGroup::kMeta);
        ReadOldHandlers(in);
    }
    // After corruption the remaining readers still run, but their counts come back as 0, so they
    // add nothing.
    return !in.corrupt;
}

bool AIModel::Reload() {
    SetLoading(true);
    // Load registers it again.
    AIModelManager* manager = AIModelManager::GetCurrent();
    // Unregistered before the members are cleared, so the manager does not keep a registered model
    // that is being emptied. If the Load at the end fails, the model stays empty and unregistered.
    if (manager != nullptr) {
        manager->UnregisterModel(this);
    }
    ClearMembers();
    SetLoading(false);
    return Load();
}

bool AIModel::Save() {
    File file;
    // A failed start returns before SetModified, so the model still counts as modified.
    if (!BeginSave(file, kFileVersion)) {
        return false;
    }
    SaveTo(file);
    file.Close();
    SetModified(false);
    OnSaved();
    return true;
}

// The order must match the version 5 branch of LoadFrom, because the lists carry no tag that says
// which one they are.
void AIModel::SaveTo(File& file) const {
    file.WriteUInt32(mModelFlags);
    WriteVariables(file);
    WriteFunctions(file);
    WriteStates(file);
    WriteHandlers(file);
}

// [SECTION] Readers of versions 5 and later

// Also reads the old layout's variable lists (versions 0 to 4): one more
// byte after infoText, and no value but for numbers, strings and booleans.
void AIModel::ReadVariables(AIModelFileReader& in) {
    const bool oldLayout = in.version < 5;
    // Does not clear the table first, unlike the function, state and handler readers: the old
    // layout calls this twice and the second list must add to the first.
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        in.Text(name);
        // The first entry of a name wins. Returning early is enough, since EndChunk skips the rest
        // of the entry.
        if (!in.Ok() || FindVariable(name) >= 0) {
            return;
        }
        AIModelVariable record;
        record.Init();
        // Stored as four bytes, but only the lowest counts: 0x00000103 gives type 3.
        const u8 type = static_cast<u8>(in.U32() & 0xFFu);
        in.Text(record.infoText);
        if (oldLayout) {
            in.U8();
        }
        // Must come before the switch: the table and XML readers fill the table or xml pointer of
        // the value and give up when it is null.
        record.defaultValue.SetType(type);
        AIVariable& value = record.defaultValue;
        bool trailing = in.version >= 7;
        switch (type) {
            case AIVariable::kTypeNumber:
                value.SetNumber(in.F32());
                break;
            case AIVariable::kTypeString: {
                String text;
                in.Text(text);
                value.SetString(text);
                break;
            }
            case AIVariable::kTypeBoolean:
                value.SetBoolean(in.U8() != 0);
                break;
            case AIVariable::kTypeTable:
                if (in.version >= 6) {
                    ReadTableItems(in, value);
                } else {
                    trailing = false;
                }
                break;
            case AIVariable::kTypeHashTable:
                // The writer puts a 0 here for a hashtable; the word is read only to reach the
                // fields after it, and no entries are loaded.
                if (!oldLayout) {
                    in.U32();
                }
                break;
            case AIVariable::kTypeXML:
                if (in.version >= 8) {
                    ReadXMLValue(in, value, in.version < 10);
                }
                break;
            default:
                break;
        }
        if (trailing) {
            record.infoByte = in.U8();
            record.infoFlags = in.U8();
            in.Text(record.infoText2);
        }
        // Ok() is taken after the last field, so a short read anywhere, even in infoText2, drops
        // the whole variable instead of keeping it half filled.
        AddVariableRecord(name, record, in.Ok());
    });
}

void AIModel::ReadFunctions(AIModelFileReader& in) {
    if (mFunctions.GetCount() > 0) {
        ClearFunctions();
    }
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        in.Text(name);
        if (in.Ok() && FindFunction(name) < 0 && AddFunction(name)) {
            // The file holds only the function's name; its script is fetched by that name. The
            // index is looked up again after the fetch instead of being kept across it.
            AIScript* script = FetchMemberScript(ScriptKind::kFunction, ScriptGroup::kBase, name, in.version);
            AdoptScript(mFunctions.GetValueAt(static_cast<u32>(FindFunction(name))), script);
        }
    });
}

void AIModel::ReadStates(AIModelFileReader& in) {
    if (mStates.GetCount() > 0) {
        ClearStates();
    }
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        in.Text(name);
        // Files before version 9 have no such byte. With 0 no body counts as empty, so an instance
        // attempts the enter, loop and leave calls.
        const u8 emptyFlags = in.version >= 9 ? in.U8() : 0;
        if (in.Ok()) {
            AddStateRecord(name, emptyFlags, ScriptGroup::kBase, in.version);
        }
    });
    // The initial state's name follows the table outside any chunk, so a short read there corrupts
    // the file instead of damaging one entry. It must be read after the states it is checked
    // against.
    ReadInitialState(in);
}

void AIModel::ReadHandlers(AIModelFileReader& in) {
    if (mHandlers.GetCount() > 0) {
        ClearHandlers();
    }
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        in.Text(name);
        const u8 flags = in.U8();
        if (in.Ok()) {
            AddHandlerRecord(name, flags, in.version);
        }
    });
}

// [SECTION] Readers of versions 0 to 4

// Base and meta lists both fill the variables; a name already read is
// skipped.
void AIModel::ReadOldVariables(AIModelFileReader& in) {
    ReadVariables(in);
}

void AIModel::ReadOldFunctions(AIModelFileReader& in, ScriptGroup group) {
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        String ignored;
        in.Text(name);
        // Entries of the base list carry one more byte than those of the meta list, and versions 0
        // and 1 add a text to both. The values are dropped, but reading them proves that the entry
        // is whole.
        if (group == ScriptGroup::kBase) {
            in.U8();
        }
        if (in.version <= 1) {
            in.Text(ignored);
        }
        if (in.Ok() && FindFunction(name) < 0 && AddFunction(name)) {
            AIScript* script = FetchMemberScript(ScriptKind::kFunction, group, name, in.version);
            AdoptScript(mFunctions.GetValueAt(static_cast<u32>(FindFunction(name))), script);
        }
    });
}

void AIModel::ReadOldStates(AIModelFileReader& in) {
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        String ignored;
        in.Text(name);
        // Versions 0 and 1 store four texts with each state; from version 2 on the loop does not
        // run.
        for (u32 i = 0; in.version <= 1 && i < 4; ++i) {
            in.Text(ignored);
        }
        if (in.Ok()) {
            AddStateRecord(name, 0, ScriptGroup::kBase, in.version);
        }
    });
    ReadInitialState(in);
}

void AIModel::ReadOldHandlers(AIModelFileReader& in) {
    const u32 count = in.Count(kChunkHeaderSize);
    ReadChunks(in, count, [&] {
        String name;
        String ignored;
        in.Text(name);
        if (in.version <= 1) {
            in.Text(ignored);
        }
        u8 flags = 0;
        if (in.version >= 3) {
            flags = in.U8();
        } else {
            // Versions 0 to 2 store no flags, so the user flag is worked out from the name.
            flags = IsUserHandlerName(name) ? AIModelHandler::kUserHandler : 0;
        }
        if (in.Ok()) {
            AddHandlerRecord(name, flags, in.version);
        }
    });
}

// [SECTION] Reader helpers

void AIModel::ReadInitialState(AIModelFileReader& in) {
    in.Text(mInitialState);
    // A name that was cut short or matches no state is cleared, so a non-empty initial state names
    // a state in the table.
    if (!in.Ok() || FindStateIndex(mInitialState) < 0) {
        mInitialState.Clear();
    }
}

void AIModel::AddVariableRecord(const String& name, AIModelVariable& record, bool complete) {
    // Takes over the record either way: its content passes to the table, or is destroyed when the
    // entry was incomplete or the table refused it. The caller must not use the record afterwards.
    if (complete && mVariables.Add(name, record)) {
        // The table's copy owns the default value's content now.
        record.defaultValue = AIVariable();
        return;
    }
    record.Destroy();
}

void AIModel::AddStateRecord(const String& name, u8 emptyFlags, ScriptGroup group, u8 version) {
    if (FindStateIndex(name) >= 0 || !AddState(name)) {
        return;
    }
    AIScript* enter = FetchMemberScript(ScriptKind::kStateEnter, group, name, version);
    AIScript* loop = FetchMemberScript(ScriptKind::kStateLoop, group, name, version);
    AIScript* leave = FetchMemberScript(ScriptKind::kStateLeave, group, name, version);
    // Looked up after the three fetches, so the pointer into the table is not held across them.
    AIModelState* state = FindState(name);
    state->emptyFlags = emptyFlags;
    AdoptScript(state->onEnterScript, enter);
    AdoptScript(state->onLoopScript, loop);
    AdoptScript(state->onLeaveScript, leave);
}

void AIModel::AddHandlerRecord(const String& name, u8 flags, u8 version) {
    if (FindHandlerIndex(name) >= 0 || !AddHandler(name)) {
        return;
    }
    AIScript* script = FetchMemberScript(ScriptKind::kHandler, ScriptGroup::kMeta, name, version);
    AIModelHandler* handler = FindHandler(name);
    AdoptScript(handler->script, script);
    handler->flags = flags;
}

// Uses up the reference that came with fetched: once StoreScript has set the slot, that reference
// is released. Callers must not touch the pointer after this. Null is passed on to StoreScript and
// needs no release.
void AIModel::AdoptScript(AIScript*& slot, AIScript* fetched) {
    StoreScript(slot, fetched);
    if (fetched != nullptr) {
        fetched->Release();
    }
}

// [SECTION] Writers

void AIModel::WriteVariables(File& file) const {
    file.WriteUInt32(mVariables.GetCount());
    for (u32 i = 0; i < mVariables.GetCount(); ++i) {
        const AIModelVariable& variable = mVariables.GetValueAt(i);
        const AIVariable& value = variable.defaultValue;
        // Fields must keep the order ReadVariables expects: name, type, infoText, value, then the
        // three info fields. The chunk lets a reader that refuses one variable go on to the next.
        file.BeginWriteChunk();
        file.WriteString(mVariables.GetKeyAt(i));
        file.WriteUInt32(value.type);
        file.WriteString(variable.infoText);
        switch (value.type) {
            case AIVariable::kTypeNumber:
                file.WriteFloat(value.GetNumber());
                break;
            case AIVariable::kTypeString:
                file.WriteString(WrappedString(value.GetString()).Get());
                break;
            case AIVariable::kTypeBoolean:
                file.WriteUInt8(static_cast<u8>(value.a & 0xFFu));
                break;
            case AIVariable::kTypeTable: {
                // A missing table is written as a count of 0, because the reader expects the count
                // for every table.
                const u32 items = value.table != nullptr ? value.table->GetCount() : 0;
                file.WriteUInt32(items);
                for (u32 k = 0; k < items; ++k) {
                    file.BeginWriteChunk();
                    (*value.table)[k].Save(file);
                    file.EndWriteChunk();
                }
                break;
            }
            case AIVariable::kTypeHashTable:
                file.WriteUInt32(0);
                break;
            case AIVariable::kTypeXML: {
                String text;
                AIXMLLink* xml = AIXMLLink::Get();
                // The template name is preferred and markup is the fallback; the reader tells them
                // apart by the '<'. Without a link or a value the text is empty, which the reader
                // takes as nothing to build.
                if (xml != nullptr && value.xml != nullptr && !xml->GetTemplateName(value.xml, &text)) {
                    xml->ToText(value.xml, &text);
                }
                file.WriteString(text);
                break;
            }
            default:
                break;
        }
        file.WriteUInt8(variable.infoByte);
        file.WriteUInt8(variable.infoFlags);
        file.WriteString(variable.infoText2);
        file.EndWriteChunk();
    }
}

void AIModel::WriteFunctions(File& file) const {
    file.WriteUInt32(mFunctions.GetCount());
    for (u32 i = 0; i < mFunctions.GetCount(); ++i) {
        file.BeginWriteChunk();
        file.WriteString(mFunctions.GetKeyAt(i));
        file.EndWriteChunk();
    }
}

void AIModel::WriteStates(File& file) const {
    file.WriteUInt32(mStates.GetCount());
    for (u32 i = 0; i < mStates.GetCount(); ++i) {
        file.BeginWriteChunk();
        file.WriteString(mStates.GetKeyAt(i));
        file.WriteUInt8(mStates.GetValueAt(i).emptyFlags);
        file.EndWriteChunk();
    }
    // Written after the last chunk has ended, where ReadInitialState looks for it.
    file.WriteString(mInitialState);
}

void AIModel::WriteHandlers(File& file) const {
    file.WriteUInt32(mHandlers.GetCount());
    for (u32 i = 0; i < mHandlers.GetCount(); ++i) {
        file.BeginWriteChunk();
        file.WriteString(mHandlers.GetKeyAt(i));
        file.WriteUInt8(mHandlers.GetValueAt(i).flags);
        file.EndWriteChunk();
    }
}
