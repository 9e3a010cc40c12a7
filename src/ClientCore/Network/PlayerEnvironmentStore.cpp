/*
 * Saves, loads and deletes a player's environment variables, and writes player files, either
 * through an HTTP server or in the local save folder. Each callback gets the GameManager as its
 * data pointer, refuses unsafe names, then looks up a server in the HostTable; with a usable one
 * it posts form fields, otherwise it works on disk. Local saves turn a variable table into a
 * binary record, compress it and put a short header in front; local loads undo this into the
 * manager's loaded environment table, from which the callbacks copy into the user. That table is
 * shared by loads and partial saves, so its contents last only until the next one.
 */
#include "ClientCore/Network/PlayerEnvironmentStore.h"

// [SECTION] helpers: paths, servers, records
// [SECTION] local files
// [SECTION] callbacks

#include <cstdio>
#include <cstring>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkEnvironment.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"

namespace {

// [SECTION] helpers: paths, servers, records

constexpr u32 kStoreCategory = 116;
// First byte of a local file. Saving writes kFormatBinary; kFormatXML is only read.
constexpr u8 kFormatXML = 1;
constexpr u8 kFormatBinary = 2;
// One format byte plus the four little-endian bytes of the uncompressed length; the compressed
// data starts right after.
constexpr u32 kHeaderSize = 5;
// Values of AIVariable::status. A partial load sets kStatusLoading first, then a variable found in
// the file becomes kStatusInStep and one still loading at the end becomes kStatusNotFound.
constexpr u32 kStatusInStep = 0;
constexpr u32 kStatusNotFound = 1;
constexpr u32 kStatusLoading = 2;
constexpr u32 kStatusSaving = 3;

// The cast is unchecked, so the callbacks must be registered with a GameManager pointer as their
// data. Null stays null, and each callback tests for it.
GameManager* ManagerOf(void* data) {
    return static_cast<GameManager*>(data);
}

// Folder "saves" and name "slot1" give "saves/slot1.sts". The name goes in unchanged, so callers
// run RefuseUnsafe on it first.
String EnvironmentPath(const String& folder, const String& name) {
    String path(folder);
    path.AppendChar('/');
    path.Append(name);
    path.AppendText(".sts");
    return path;
}

// True means refused: the caller must stop and return 0. The refusal is logged here, so callers
// add no message of their own.
bool RefuseUnsafe(const String& name) {
    if (PlayerEnvironmentStore::IsSafeName(name)) {
        return false;
    }
    Log::WarningF(kStoreCategory, "Refused player storage name '%s'.", name.GetText());
    return true;
}

// The record of the current (environment) server, or null.
NetworkRecord* CurrentServer(GameManager& manager) {
    // Key 0 stands for no server. The record may still have an empty host, which callers have to
    // test themselves before posting to it.
    NetworkManager* network = manager.GetNetworkManager();
    if (network == nullptr || network->GetHostTable()->envServerKey == 0) {
        return nullptr;
    }
    return network->GetHostTable()->GetEnvServerRecord();
}

// Looks at the data server, not the environment server, so player files and environments can go to
// different places. A record without a host counts as no server here, so a non-null result can be
// posted to directly.
NetworkRecord* FileServer(GameManager& manager) {
    NetworkManager* network = manager.GetNetworkManager();
    if (network == nullptr || network->GetHostTable()->dataServerKey == 0) {
        return nullptr;
    }
    NetworkRecord* record = network->GetHostTable()->GetDataServerRecord();
    return record != nullptr && !record->host.IsEmpty() ? record : nullptr;
}

// Brings the HostTable into agreement with the kernel's NetworkInfo. It has to run before
// CurrentServer, or a server change made since the last frame's sync would be missed and the data
// would go to the wrong place.
void Sync(GameManager& manager) {
    if (NetworkManager* network = manager.GetNetworkManager()) {
        network->SyncEnvironment();
    }
}

// Null without a network manager or before its HTTP manager exists. A non-null result therefore
// also proves that GetNetworkManager is not null, which Post relies on.
HTTPConnectionManager* HTTP(GameManager& manager) {
    NetworkManager* network = manager.GetNetworkManager();
    return network != nullptr ? network->GetHTTPConnectionManager() : nullptr;
}

// Fields are handed to the HTTP manager and not to a Request, so they must all be added before the
// CreatePost call that sends them.
void AddField(HTTPConnectionManager& http, const char* name, const String& value) {
    http.AddPostField(name, reinterpret_cast<const u8*>(value.GetText()), value.GetTextLength());
}

void AddUnsignedField(HTTPConnectionManager& http, const char* name, u32 value) {
    // Sixteen characters are enough: the largest u32, 4294967295, takes ten digits and a NUL.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%u", value);
    AddField(http, name, String(digits));
}

// Text form of a value for a form field. Types other than string, boolean and number give an empty
// text, so such a variable is still posted, with an empty value.
String ValueText(const AIVariable& value) {
    String text;
    switch (value.type) {
        case AIVariable::kTypeString:
            text.SetText(value.GetString());
            break;
        case AIVariable::kTypeBoolean:
            text.SetText(value.GetBoolean() ? "true" : "false");
            break;
        case AIVariable::kTypeNumber: {
            char number[kFloatTextSize];
            PrintFloatFixed(value.GetNumber(), 6, number, sizeof(number));
            text.SetText(number);
            break;
        }
        default:
            break;
    }
    return text;
}

// The server's host text is used as the whole URL. With withAnswer the reply goes to
// NetworkManager::OnEnvironmentReceived, which gets the network manager as its first user value;
// without it no data callback is set, as for saves.
bool Post(GameManager& manager, const NetworkRecord& server, bool withAnswer) {
    HTTPConnectionManager* http = HTTP(manager);
    if (http == nullptr) {
        return false;
    }
    HTTPConnectionManager::Request request;
    request.url.Set(server.host);
    if (withAnswer) {
        request.data = &NetworkManager::OnEnvironmentReceived;
        request.dataUser1 = reinterpret_cast<uintptr_t>(manager.GetNetworkManager());
    }
    return http->CreatePost(request);
}

// Posts the user's variables (all, or those the pattern matches) in the
// manager's post mode; false when the XML cannot be built.
bool PostSave(GameManager& manager, const NetworkRecord& server, GamePlayer* user, const String& name,
              const String* pattern) {
    HTTPConnectionManager* http = HTTP(manager);
    if (http == nullptr) {
        return true;
    }
    // Mode 0 sends one XML document in the field "stm". Mode 1 sends the environment name and the
    // user id, then one field per variable named after the variable. Other modes send nothing and
    // still give true.
    const i32 mode = manager.GetEnvironmentPostMode();
    if (mode == 0) {
        String text;
        const bool built = pattern != nullptr ? WriteUserEnvironmentSubset(user, name, *pattern, text)
                                              : WriteUserEnvironment(user, name, text);
        if (!built) {
            Log::Warning(kStoreCategory, "fail to build XML Player Environment");
            return false;
        }
        AddField(*http, "stm", text);
    } else if (mode == 1) {
        AddField(*http, "SAVE_ENVNAME", name);
        AddUnsignedField(*http, "SAVE_PLAYER", user->id);
        for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
            const String& variable = user->GetEnvironmentVariableNameAt(i);
            const AIVariable* value = user->GetEnvironmentVariableValueAt(i);
            // The count is read anew on each pass and a missing value is skipped, so the pattern
            // is tested only for variables that have a value.
            if (value == nullptr || (pattern != nullptr && !EnvironmentNameMatches(variable, *pattern))) {
                continue;
            }
            AddField(*http, variable.GetText(), ValueText(*value));
        }
    } else {
        return true;
    }
    // The outcome of the post is not passed on: the true that follows says that the data was
    // built, not that a server received it.
    Post(manager, server, false);
    return true;
}

// Fixed little-endian order keeps the files independent of the machine's own byte order.
bool AppendU32(Buffer& record, u32 value) {
    u8 bytes[4];
    WriteU32LE(bytes, value);
    return record.Append(4, bytes);
}

// The stored length counts the NUL, which is what RecordReader::ReadText checks for. "hp" becomes
// 3 0 0 0 'h' 'p' 0, seven bytes. The size is compared as size_t before the casts, so they cannot
// cut off a large length.
bool AppendText(Buffer& record, const char* text) {
    const size_t length = std::strlen(text) + 1;
    if (length > PlayerEnvironmentStore::kMaxRecordSize) {
        return false;
    }
    return AppendU32(record, static_cast<u32>(length)) && record.Append(static_cast<u32>(length), text);
}

// Writes name, type byte, then a payload that depends on the type. A number named "hp" takes 7 + 1
// + 4 = 12 bytes. DecodeBinary must read the same layout, so a new type needs a case in both.
bool AppendVariable(Buffer& record, const String& name, const AIVariable& value) {
    if (!AppendText(record, name.GetText()) || !record.Append(1, &value.type)) {
        return false;
    }
    switch (value.type) {
        case AIVariable::kTypeNumber: {
            u8 bytes[4];
            WriteF32LE(bytes, value.GetNumber());
            return record.Append(4, bytes);
        }
        case AIVariable::kTypeString:
            return AppendText(record, value.GetString());
        case AIVariable::kTypeBoolean: {
            const u8 flag = value.GetBoolean() ? 1 : 0;
            return record.Append(1, &flag);
        }
        // Other types have no payload; the name and the type byte are the whole entry, and the
        // reader's default case consumes nothing either.
        default:
            return true;
    }
}

// A format-2 record of the table; an empty table gives an empty record.
bool BuildRecord(const AIVariableHashTable& table, Buffer& record) {
    // The buffer may hold an earlier record, so it is emptied first. On failure it is left partly
    // filled and must not be written.
    record.SetSize(0);
    if (table.GetCount() == 0) {
        return true;
    }
    if (!AppendU32(record, table.GetCount())) {
        return false;
    }
    for (u32 i = 0; i < table.GetCount(); ++i) {
        if (!AppendVariable(record, table.GetKeyAt(i), table.GetValueAt(i))) {
            return false;
        }
    }
    return true;
}

// Adds a variable unless its name is taken; the first value stays.
void AddLoaded(AIVariableHashTable& table, const String& name, const AIVariable& value) {
    // Add makes an empty entry and fails on a name already there. The value is then filled in
    // through Find, because Add gives back no index.
    if (!table.Add(name, AIVariable())) {
        return;
    }
    u32 index = 0;
    if (table.Find(name, &index)) {
        table.GetValueAt(index).CopyFrom(value);
    }
}

// Bounded reads of a format-2 record.
struct RecordReader {
    // The bytes are borrowed and must outlive the reader. Each read checks Left() before it moves
    // at, so at never passes size and the subtraction in Left() cannot wrap.
    const u8* bytes;
    u32 size;
    u32 at = 0;

    u32 Left() const { return size - at; }
    bool ReadU32(u32* out) {
        if (Left() < 4) {
            return false;
        }
        *out = ReadU32LE(bytes + at);
        at += 4;
        return true;
    }
    bool ReadByte(u8* out) {
        if (Left() < 1) {
            return false;
        }
        *out = bytes[at++];
        return true;
    }
    // A length with its NUL, then the bytes, the last one the NUL.
    bool ReadText(String* out) {
        u32 length = 0;
        if (!ReadU32(&length) || length > Left()) {
            return false;
        }
        // AppendText writes a length of at least 1, but a zero length is accepted as empty text;
        // it must be caught here because the NUL test below would otherwise look at the byte
        // before the text.
        if (length == 0) {
            out->SetText("");
            return true;
        }
        // A NUL as the last byte keeps SetText, which reads up to a NUL, inside the record. With
        // an earlier NUL inside the text the string ends there, while at still moves by the full
        // length.
        if (bytes[at + length - 1] != 0) {
            return false;
        }
        out->SetText(reinterpret_cast<const char*>(bytes + at));
        at += length;
        return true;
    }
};

// Reads what BuildRecord wrote: a count, then that many variables. Entries read before a failure
// stay in the table, so the caller has to clear it when this returns false.
bool DecodeBinary(const u8* bytes, u32 size, AIVariableHashTable& table) {
    RecordReader reader{bytes, size};
    u32 count = 0;
    // Each variable takes at least a name length, its NUL and a type byte.
    if (!reader.ReadU32(&count) || count > reader.Left() / 6) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        String name;
        u8 type = 0;
        if (!reader.ReadText(&name) || !reader.ReadByte(&type)) {
            return false;
        }
        AIVariable value;
        bool read = true;
        switch (type) {
            case AIVariable::kTypeNumber: {
                u32 bits = 0;
                read = reader.ReadU32(&bits);
                // The four bytes hold the float's own bit pattern, so the bits are reinterpreted
                // and not converted as an integer.
                value.SetNumber(std::bit_cast<float>(bits));
                break;
            }
            case AIVariable::kTypeString: {
                String text;
                read = reader.ReadText(&text);
                value.SetString(text);
                break;
            }
            case AIVariable::kTypeBoolean: {
                u8 flag = 0;
                read = reader.ReadByte(&flag);
                value.SetBoolean(flag != 0);
                break;
            }
            default:
                break;
        }
        if (read) {
            AddLoaded(table, name, value);
        }
        // The reset comes before the failure test so that both ways out of the loop body pass
        // through it.
        value.SetType(AIVariable::kTypeNil);
        if (!read) {
            return false;
        }
    }
    return true;
}

// Accepts either element name, as the root itself or as a direct child of it; nothing deeper is
// searched. "VE" is preferred when both are children.
const XMLNode* FindEnvironmentElement(const XMLNode* root) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->GetName().EqualsCString("VE") || root->GetName().EqualsCString("Environnement")) {
        return root;
    }
    const XMLNode* element = root->GetFirstChild("VE");
    return element != nullptr ? element : root->GetFirstChild("Environnement");
}

bool DecodeXML(const u8* bytes, u32 size, AIVariableHashTable& table) {
    String text;
    // The record has a size and no promised terminator, so its bytes go into a String before
    // Parse, which takes text.
    text.SetBytes(size, bytes);
    XMLObject document;
    if (!document.Parse(text.GetText())) {
        return false;
    }
    const XMLNode* element = FindEnvironmentElement(document.GetDocumentElement());
    if (element == nullptr) {
        return false;
    }
    for (u32 i = 0; i < element->GetChildCount(); ++i) {
        const XMLNode* child = element->GetChild(i);
        if (child == nullptr) {
            continue;
        }
        AIVariable value;
        const String name = ParseEnvironmentVariable(value, *child);
        // An empty name means the child gave no usable variable. It is skipped and the rest of the
        // document is still read.
        if (!name.IsEmpty()) {
            AddLoaded(table, name, value);
        }
        value.SetType(AIVariable::kTypeNil);
    }
    return true;
}

// For each of user's variables (that the pattern matches), the current
// user's variable of that name gets status to, when its status is from
// (any status when from is 0xFFFF).
void MarkCurrentUser(GameManager& manager, GamePlayer* user, const String* pattern, u32 from, u16 to) {
    // Names come from user, but the statuses changed are those of the game's current user, who may
    // be another player. Without a game, a current user or user, nothing is marked.
    Game* game = manager.GetGame();
    GamePlayer* current = game != nullptr ? game->GetPlayer(game->GetCurrentUserId()) : nullptr;
    if (current == nullptr || user == nullptr) {
        return;
    }
    for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
        const String& name = user->GetEnvironmentVariableNameAt(i);
        if (pattern != nullptr && !EnvironmentNameMatches(name, *pattern)) {
            continue;
        }
        AIVariable* variable = current->FindEnvironmentVariable(name);
        // A name the current user lacks is skipped, not created. With from 2 and to 1, a variable
        // at 2 becomes 1 while one already at 0 keeps its status.
        if (variable != nullptr && (from == 0xFFFFu || variable->status == from)) {
            variable->status = to;
        }
    }
}

}  // namespace

// A name must be a single file name: "a/b" may be an acceptable relative path, but the slash test
// refuses it, so each environment or player file lies directly in its folder. Find gives a
// negative value when there is no match.
bool PlayerEnvironmentStore::IsSafeName(const String& name) {
    return IsSafeRelativePath(name.GetText(), name.GetTextLength()) && name.Find("/", 0, -1, true, false) < 0;
}

// [SECTION] local files

i32 PlayerEnvironmentStore::WriteLocalEnvironment(GameManager& manager, const String& name, const Buffer& record) {
    if (RefuseUnsafe(name)) {
        return 0;
    }
    // The folder has to be set up before its path is read and written to.
    manager.EnsureSaveFolder();
    const String path = EnvironmentPath(manager.GetSaveFolder(), name);
    // Saving an empty environment removes its file. The result of the removal is ignored, so it
    // also succeeds when there was no file.
    if (record.GetSize() == 0) {
        FileUtils::RemoveFile(path.GetText());
        return 1;
    }
    const u32 length = record.GetSize();
    // Room for data that grows when compressed: 5000 bytes get 5000 + 5 + 32 = 5037. Compress
    // takes this as the space available and leaves the size it used.
    u32 capacity = length + length / 1000 + 32;
    Buffer file;
    // The size limit is tested first, so an oversized record causes no allocation, and the buffer
    // has its room before Compress writes behind the header.
    if (length > kMaxRecordSize || !file.SetCapacity(kHeaderSize + capacity) ||
        !Compression::Compress(record.GetData(), length, file.GetData() + kHeaderSize, &capacity)) {
        Log::WarningF(kStoreCategory, "Failed to compress local player environment %s.", path.GetText());
        return 0;
    }
    // The header is filled in directly: a 300-byte record starts with 2, then 44 1 0 0. SetSize
    // comes last, as only then is the compressed size known.
    file.GetData()[0] = kFormatBinary;
    WriteU32LE(file.GetData() + 1, length);
    file.SetSize(kHeaderSize + capacity);
    if (!FileUtils::WriteFile(0, path.GetText(), file)) {
        Log::WarningF(kStoreCategory, "Failed to write local player environment %s.", path.GetText());
        return 0;
    }
    Log::MessageF(kStoreCategory, "Wrote local player environment %s.", path.GetText());
    return 1;
}

i32 PlayerEnvironmentStore::LoadLocalEnvironment(GameManager& manager, const String& name) {
    if (RefuseUnsafe(name)) {
        return 0;
    }
    manager.EnsureSaveFolder();
    // Places to look, in order: the save folder, two session folders and a folder named by the
    // application key. The first file that loads wins, and one that exists but cannot be read
    // passes the turn to the next. Saves go only to the first.
    String paths[4];
    paths[0] = EnvironmentPath(manager.GetSaveFolder(), name);
    String folder(Kernel::GetInstance()->GetRootFolder());
    folder.AppendText("/.saves/");
    folder.Append(manager.GetSessionIdText());
    paths[1] = EnvironmentPath(folder, name);
    folder.SetText(".saves/");
    folder.Append(manager.GetSessionIdText());
    paths[2] = EnvironmentPath(folder, name);
    folder.SetText(".save/");
    folder.Append(manager.GetApplicationKey());
    folder.AppendChar('0');
    paths[3] = EnvironmentPath(folder, name);
    Buffer contents;
    const String* found = nullptr;
    for (const String& path : paths) {
        if (FileUtils::FileExists(path.GetText()) && FileUtils::LoadFile(0, path.GetText(), &contents)) {
            // Points into paths, which lives until the function returns, so the later messages can
            // name the file really used.
            found = &path;
            break;
        }
    }
    if (found == nullptr) {
        Log::WarningF(kStoreCategory, "Failed to load local player environment %s.", paths[0].GetText());
        return 0;
    }
    const u8* bytes = contents.GetData();
    // Files shorter than the header announce 0, which fails the test below without reading past
    // their end.
    const u32 announced = contents.GetSize() >= kHeaderSize ? ReadU32LE(bytes + 1) : 0;
    Buffer record;
    u32 produced = announced;
    // The order matters: the announced length is checked against the limit before it sizes the
    // buffer, and the buffer is sized before Uncompress fills it. A result shorter than announced
    // counts as corrupted.
    const bool decoded =
        contents.GetSize() >= kHeaderSize && announced > 0 && announced <= kMaxRecordSize &&
        record.SetCapacity(announced) &&
        Compression::Uncompress(bytes + kHeaderSize, contents.GetSize() - kHeaderSize, record.GetData(), &produced) &&
        produced == announced;
    // Reached only once a file was loaded. The earlier returns leave the table as it was, so a
    // caller that uses it after a failure must clear it beforehand.
    manager.ClearLoadedEnvironment();
    bool read = false;
    if (decoded) {
        AIVariableHashTable& table = manager.GetLoadedEnvironment();
        // Any format byte other than kFormatXML is read as binary.
        read = bytes[0] == kFormatXML ? DecodeXML(record.GetData(), produced, table)
                                      : DecodeBinary(record.GetData(), produced, table);
    }
    if (!read) {
        // Decoding may have failed halfway; the entries already added are dropped so that no
        // partial environment is seen.
        manager.ClearLoadedEnvironment();
        Log::WarningF(kStoreCategory, "Corrupted local player environment %s.", found->GetText());
        return 0;
    }
    Log::MessageF(kStoreCategory, "Loaded local player environment %s.", found->GetText());
    return 1;
}

// [SECTION] callbacks

i32 PlayerEnvironmentStore::SaveEnvironment(GamePlayer* user, const String& name, void* data) {
    GameManager* manager = ManagerOf(data);
    if (manager == nullptr || user == nullptr || RefuseUnsafe(name)) {
        return 0;
    }
    Sync(*manager);
    // A server without a host does not count, and the save goes to the local file. With a host,
    // only the server is used and no local copy is written.
    if (NetworkRecord* server = CurrentServer(*manager); server != nullptr && !server->host.IsEmpty()) {
        return PostSave(*manager, *server, user, name, nullptr) ? 1 : 0;
    }
    Buffer record;
    if (!BuildRecord(user->GetEnvironment(), record)) {
        Log::WarningF(kStoreCategory, "Failed to compress local player environment %s.", name.GetText());
        return 0;
    }
    return WriteLocalEnvironment(*manager, name, record);
}

i32 PlayerEnvironmentStore::LoadEnvironment(GamePlayer* user, const String& name, void* data) {
    GameManager* manager = ManagerOf(data);
    if (manager == nullptr || user == nullptr || RefuseUnsafe(name)) {
        return 0;
    }
    // The old variables go before the source is known, so a failed load leaves the user without
    // any.
    user->ClearEnvironment();
    Sync(*manager);
    if (NetworkRecord* server = CurrentServer(*manager)) {
        if (server->host.IsEmpty()) {
            return 1;
        }
        HTTPConnectionManager* http = HTTP(*manager);
        if (http != nullptr) {
            AddField(*http, "ENVNAME", name);
            AddUnsignedField(*http, "PLAYER", user->id);
            Post(*manager, *server, true);
        }
        // With a server, 1 means that the load was handed over, not that variables have arrived;
        // they come later through the reply callback.
        return 1;
    }
    const i32 loaded = LoadLocalEnvironment(*manager, name);
    if (loaded != 0) {
        user->SetEnvironmentName(name);
        AIVariableHashTable& table = manager->GetLoadedEnvironment();
        for (u32 i = 0; i < table.GetCount(); ++i) {
            // The status is set on the entry the user stores, not on the table's value, and only
            // if the user accepted the variable.
            if (AIVariable* stored = user->SetEnvironmentVariable(table.GetKeyAt(i), table.GetValueAt(i))) {
                stored->status = kStatusInStep;
            }
        }
        // A file that decodes to no variables still leaves the user one variable without a value,
        // named "__Dummy__".
        if (table.GetCount() == 0) {
            if (AIVariable* dummy = user->SetEnvironmentVariable(String("__Dummy__"), AIVariable())) {
                dummy->status = kStatusInStep;
            }
        }
    }
    MarkCurrentUser(*manager, user, nullptr, kStatusLoading, kStatusNotFound);
    return loaded;
}

i32 PlayerEnvironmentStore::DeleteLocalEnvironment(GamePlayer* user, const String& name, void* data) {
    (void)user;
    GameManager* manager = ManagerOf(data);
    // Deleting works only without a data server. It touches the save folder's file alone, so a
    // file of the same name in another of the load folders can still be found afterwards.
    if (manager == nullptr || FileServer(*manager) != nullptr || RefuseUnsafe(name)) {
        return 0;
    }
    const String path = EnvironmentPath(manager->GetSaveFolder(), name);
    if (!FileUtils::RemoveFile(path.GetText())) {
        return 0;
    }
    Log::MessageF(kStoreCategory, "Deleted local player environment %s.", path.GetText());
    return 1;
}

i32 PlayerEnvironmentStore::SaveEnvironmentVariables(GamePlayer* user, const String& name, const String& pattern,
                                                     void* data) {
    GameManager* manager = ManagerOf(data);
    if (manager == nullptr || user == nullptr || RefuseUnsafe(name)) {
        return 0;
    }
    // Marked before the sync and the post; on the local path below, the same variables are set to
    // kStatusInStep as they are merged.
    for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
        if (EnvironmentNameMatches(user->GetEnvironmentVariableNameAt(i), pattern)) {
            user->GetEnvironmentVariableValueAt(i)->status = kStatusSaving;
        }
    }
    Sync(*manager);
    if (NetworkRecord* server = CurrentServer(*manager); server != nullptr && !server->host.IsEmpty()) {
        return PostSave(*manager, *server, user, name, &pattern) ? 1 : 0;
    }
    // A partial save keeps the file's other variables: the old file is loaded, the matching ones
    // are replaced and the whole table is written back. The clear is needed because a load that
    // finds no file leaves the table alone, and another environment's variables would be saved
    // under this name. The load's result is ignored, since a first save has no file.
    manager->ClearLoadedEnvironment();
    LoadLocalEnvironment(*manager, name);
    AIVariableHashTable& table = manager->GetLoadedEnvironment();
    for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
        const String& variable = user->GetEnvironmentVariableNameAt(i);
        AIVariable* value = user->GetEnvironmentVariableValueAt(i);
        if (!EnvironmentNameMatches(variable, pattern)) {
            continue;
        }
        value->status = kStatusInStep;
        u32 index = 0;
        // An existing entry is overwritten, unlike in AddLoaded, because here the user's value is
        // the newer one. A new name is added empty and then found to get its index.
        if (table.Find(variable, &index) || (table.Add(variable, AIVariable()) && table.Find(variable, &index))) {
            table.GetValueAt(index).CopyFrom(*value);
        }
    }
    Buffer record;
    if (!BuildRecord(table, record)) {
        Log::WarningF(kStoreCategory, "Failed to compress local player environment %s.", name.GetText());
        return 0;
    }
    return WriteLocalEnvironment(*manager, name, record);
}

i32 PlayerEnvironmentStore::LoadEnvironmentVariables(GamePlayer* user, const String& name, const String& pattern,
                                                     void* data) {
    GameManager* manager = ManagerOf(data);
    if (manager == nullptr || user == nullptr || RefuseUnsafe(name)) {
        return 0;
    }
    // Marks the variables before the request. With a server they stay loading when this returns;
    // on the local path the last MarkCurrentUser call settles them.
    MarkCurrentUser(*manager, user, &pattern, 0xFFFFu, kStatusLoading);
    Sync(*manager);
    if (NetworkRecord* server = CurrentServer(*manager); server != nullptr && !server->host.IsEmpty()) {
        if (HTTPConnectionManager* http = HTTP(*manager)) {
            AddField(*http, "ENVNAME", name);
            AddUnsignedField(*http, "PLAYER", user->id);
            AddField(*http, "VAR", pattern);
            Post(*manager, *server, true);
        }
        return 1;
    }
    const i32 loaded = LoadLocalEnvironment(*manager, name);
    if (loaded != 0) {
        user->SetEnvironmentName(name);
        AIVariableHashTable& table = manager->GetLoadedEnvironment();
        for (u32 i = 0; i < table.GetCount(); ++i) {
            // The whole file was decoded, but only matching variables are copied; the user's
            // others keep their values, as nothing is cleared here.
            if (!EnvironmentNameMatches(table.GetKeyAt(i), pattern)) {
                continue;
            }
            if (AIVariable* stored = user->SetEnvironmentVariable(table.GetKeyAt(i), table.GetValueAt(i))) {
                stored->status = kStatusInStep;
            }
        }
    }
    // If "a" and "b" match and the file holds only "a", then for the current user "a" went from 2
    // to 0 above and "b" goes from 2 to 1 here.
    MarkCurrentUser(*manager, user, &pattern, kStatusLoading, kStatusNotFound);
    return loaded;
}

i32 PlayerEnvironmentStore::WritePlayerFile(GamePlayer* user, const String& fileName, Buffer* buffer, void* data) {
    (void)user;
    GameManager* manager = ManagerOf(data);
    if (manager == nullptr || buffer == nullptr || RefuseUnsafe(fileName)) {
        return 0;
    }
    if (NetworkRecord* server = FileServer(*manager)) {
        HTTPConnectionManager* http = HTTP(*manager);
        // With a data server set there is no fallback to disk: a missing HTTP manager fails the
        // write.
        if (http == nullptr) {
            return 0;
        }
        HTTPConnectionManager::Request request;
        request.url.Set(server->host);
        // 1 says that the post was created; the server's answer is not waited for.
        return http->CreateFilePost(request, *buffer, fileName) ? 1 : 0;
    }
    manager->EnsureSaveFolder();
    String path(manager->GetSaveFolder());
    path.AppendChar('/');
    // The name is used as given, without ".sts", and the buffer is written raw, with no header or
    // compression.
    path.Append(fileName);
    if (!FileUtils::WriteFile(0, path.GetText(), *buffer)) {
        return 0;
    }
    Log::MessageF(kStoreCategory, "Write local GamePlayerFile %s.", path.GetText());
    return 1;
}
