// Object: the saved form of an object record, and the collection of the
// models and resources it uses.
//
// Sections: [RECORD] [COLLECTING]

#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Kind numbers of records up to version 7, by number 1 to 7.
constexpr u32 kOldKinds[] = {
    Object::kAttributeCamera, Object::kAttributeShape, Object::kAttributeGroup, 0,
    Object::kAttributeLight,  Object::kAttributeSfx,   Object::kAttributeSensor,
};

// One bit for each attribute kind. Load masks the header's kinds with it, so bits beyond the last
// kind never enter mAttributeKinds, where LoadBody would have no slot in mAttributes for them.
constexpr u32 kKindBits = (1u << Object::kAttributeKindCount) - 1;
// Save merges these bits into the state word, and LoadBody tests them there to learn which
// controller chunks follow. They are masked out before the word is stored in mState.
constexpr u32 kControllerBits = Object::kControllerAI | Object::kControllerAnimation |
                                Object::kControllerNavigation | Object::kControllerDynamics |
                                Object::kControllerSound;
// Records nest through group children; deeper ones are refused.
constexpr u32 kMaxRecordDepth = 32;
// Written without it: the prefix marks names imported at run time.
constexpr const char kImportPrefix[] = "@@ImPOrT@@";
// The smallest referenced-resource entry: a type byte and an empty name.
constexpr u32 kMinimumEntrySize = 1 + 4;

// Counts the Load calls that are inside LoadBody. It is shared by all objects because a nested
// record is loaded by another object than the one around it. It is lowered after a failed body
// too, so it is 0 again once the outermost load returns.
u32 sRecordDepth = 0;

// Reads of one record body, each checked against where the record must end
// (the enclosing chunks and the file).
class RecordReader {
public:
    // The limit is taken once, at construction, and stays the same while controllers and
    // attributes read through the same File. Checks made after their loads therefore still measure
    // against the whole record.
    explicit RecordReader(File& file) : mFile(file), mLimit(file.GetReadLimit()) {}
    // Reads that must end before limit (at most the file's read limit).
    RecordReader(File& file, u32 limit) : mFile(file), mLimit(limit < file.GetReadLimit() ? limit : file.GetReadLimit()) {}

    // Past the limit or after an overrun this gives 0; the plain unsigned subtraction would wrap
    // to a huge count and let every size check pass.
    u32 Left() const {
        const u32 at = mFile.GetPosition();
        return mFile.HasOverrun() || at > mLimit ? 0 : mLimit - at;
    }
    // Has(0) is a check in its own right: it holds when the position is exactly at the limit and
    // fails after an overrun or past it. LoadBody uses it after each attribute and at the end of
    // the record.
    bool Has(u32 bytes) const { return !mFile.HasOverrun() && mFile.GetPosition() <= mLimit && Left() >= bytes; }
    // A String whose bytes lie before end.
    bool ReadString(String& out, u32 end) {
        // A string is a 32-bit length followed by its bytes. The length is read ahead and checked
        // before the File may act on it. With the string at byte 100 and length 5, end must be at
        // least 109, and the position finishes at 109.
        const u32 at = mFile.GetPosition();
        if (!Has(4) || end > mLimit || at > end || end - at < 4) {
            return false;
        }
        const u32 length = mFile.ReadUInt32();
        if (length == 0) {
            out.Clear();
            return true;
        }
        // Back to the length, because File's own ReadString starts from there. A length that does
        // not fit also leaves the position here, at the start of the string.
        mFile.SetPosition(at);
        // Compared by subtraction: at + 4 + length could wrap around for a huge length and seem to
        // fit. The check above already made sure that end - at is at least 4.
        if (length > end - at - 4) {
            return false;
        }
        mFile.ReadString(out, length);
        mFile.SetPosition(at + 4 + length);
        return !mFile.HasOverrun();
    }
    // Whether the next chunk lies inside the record.
    bool NextChunkFits() {
        // Only looks ahead: the size is read and the position put back, because the controller
        // loaders called next read the chunk from its start. A chunk is a 32-bit size followed by
        // that many bytes.
        if (!Has(4)) {
            return false;
        }
        const u32 at = mFile.GetPosition();
        const u32 size = mFile.ReadUInt32();
        mFile.SetPosition(at);
        return size <= mLimit - at - 4;
    }
    // Reads the next chunk's size when the chunk lies inside the record:
    // end is where it stops. Else the position stays and false.
    bool ReadChunkEnd(u32& end) {
        if (!Has(4)) {
            return false;
        }
        // For a chunk at byte 200 with size 16, end becomes 220 and the position is left at 204,
        // the first content byte. With a limit of 219 only 15 bytes follow the size, so the call
        // fails and the position returns to 200.
        const u32 at = mFile.GetPosition();
        const u32 size = mFile.ReadUInt32();
        if (size > mLimit - at - 4) {
            mFile.SetPosition(at);
            return false;
        }
        end = at + 4 + size;
        return true;
    }
    // Moves past the next chunk when it lies inside the record.
    bool SkipChunk() {
        u32 end = 0;
        if (!ReadChunkEnd(end)) {
            return false;
        }
        mFile.SetPosition(end);
        return true;
    }

private:
    File& mFile;
    u32 mLimit;
};

// Returns false in every case, so a reader can log and fail in one return statement. The byte
// logged is the position at the time of the call, which may be after the part that was wrong.
bool Malformed(const File& file, const char* part) {
    Log::ErrorF(3, "Malformed object record: %s at byte %u", part, file.GetPosition());
    return false;
}

// A controller that cannot be made does not fail the record: the caller skips its chunk and goes
// on, so this is a warning and not an error.
void WarnUncreated(const char* controller) {
    Log::WarningF(3, "Unable to create %s when loading object '%s'", controller, "");
}

// Fixed fields of a record. Binary files give them in one copy and they are
// decoded here, little-endian, one by one: one call per field into the
// File was most of the time spent loading small records. Text files read
// them one by one through the File. The caller checks the bytes are there.
class FieldBlock {
public:
    // Must hold the largest block LoadBody asks for: 16 bytes of distances, 4 of flags and 52 of
    // node values, 72 in all for records from version 35 on.
    static constexpr u32 kMaxSize = 80;

    // For a binary file the whole block is consumed here, so size must equal the sum of the fields
    // taken afterwards, and these must be taken in file order. A size above kMaxSize falls back to
    // reading field by field.
    FieldBlock(File& file, u32 size) : mFile(file), mRaw(file.IsBinary() && size <= kMaxSize) {
        if (mRaw) {
            const u32 read = mFile.ReadData(mBytes, 1, size);
            // Fields beyond a short read decode as zero rather than as uninitialised memory.
            if (read < size) {
                std::memset(mBytes + read, 0, size - read);
            }
        }
    }
    // mAt is not compared with the block's size; taking no more than was asked for is the caller's
    // part. The text path leaves mAt alone, since the File keeps the position.
    u32 U32() {
        if (!mRaw) {
            return mFile.ReadUInt32();
        }
        const u32 value = ReadU32LE(mBytes + mAt);
        mAt += 4;
        return value;
    }
    float F32() {
        if (!mRaw) {
            return mFile.ReadFloat();
        }
        const float value = ReadF32LE(mBytes + mAt);
        mAt += 4;
        return value;
    }
    Vector3 V3() {
        const float x = F32();
        const float y = F32();
        return {x, y, F32()};
    }
    Vector4 V4() {
        const float x = F32();
        const float y = F32();
        const float z = F32();
        return {x, y, z, F32()};
    }

private:
    File& mFile;
    bool mRaw;
    u32 mAt = 0;
    u8 mBytes[kMaxSize];
};

// Save puts this after the model name, in the place of the reserved chunk that LoadBody skips
// whatever its size.
bool WriteEmptyChunk(File& file) {
    return file.BeginWriteChunk() && file.EndWriteChunk();
}

// The node's options, and its translation, rotation, scale and shear bits
// as its values give them: a node saved dirty writes what a clean one would,
// and a record read and written again keeps its bytes.
u32 SavedTransformFlags(const Transform& node) {
    // Whether there is a parent and whether the matrices are stale belongs to the live object, not
    // to the record. LoadBody masks the same two bits when reading.
    return node.GetFlagsFromValues() & ~static_cast<u32>(Transform::kHasParent | Transform::kDirty);
}

}  // namespace

// [RECORD] ----------------------------------------------------------------

bool Object::ReadHeader(File& file, FileHeader& header) {
    // The header is 8 bytes: a 32-bit kind mask, the version byte and three bytes that are
    // ignored. On truncation the kinds are set to 0 and the caller must stop.
    u32 kinds = 0;
    bool truncated = false;
    if (file.IsBinary()) {
        u8 bytes[8] = {};
        truncated = file.ReadData(bytes, 1, 8) != 8;
        kinds = ReadU32LE(bytes);
        header.version = bytes[4];
    } else {
        kinds = file.ReadUInt32();
        header.version = file.ReadUInt8();
        file.ReadUInt8();
        file.ReadUInt16();
        truncated = file.HasOverrun();
    }
    if (truncated) {
        Log::Error(3, "Truncated object record header");
        header.kinds = 0;
        return false;
    }
    // Old records hold a kind number instead of a mask. Number 5 picks entry 4, the light bit, and
    // number 4 gives 0, an object without attributes. Outside 1 to 7 the value is used as a mask.
    if (header.version <= 7 && kinds >= 1 && kinds <= 7) {
        kinds = kOldKinds[kinds - 1];
    }
    header.kinds = kinds;
    return true;
}

bool Object::WriteHeader(File& file, u32 kinds) {
    return file.WriteUInt32(kinds) && file.WriteUInt8(kFileVersion) && file.WriteUInt8(0) && file.WriteUInt16(0);
}

bool Object::Save(File& file) {
    // Must come before the header is written: the loader expects one chunk for each kind bit, so a
    // bit without an attribute behind it would shift every later read.
    DropMissingAttributes();
    const Vector3& t = mTransform.GetTranslation();
    const Quaternion& r = mTransform.GetRotation();
    const String empty;
    // Fields go out in the order LoadBody takes them, with each controller announced by its bit in
    // the state word. The chain stops at the first failed write, and ok then holds back all later
    // ones.
    bool ok = WriteHeader(file, mAttributeKinds) && file.WriteUInt32(mID) && file.WriteUInt32(mState | mControllers) &&
              file.WriteFloat(mActivationDistance) && file.WriteFloat(mFadeNearDistance) &&
              file.WriteFloat(mFadeFarDistance) && file.WriteFloat(mFadeTime) &&
              file.WriteUInt32(SavedTransformFlags(mTransform)) && file.WriteVector3(t) &&
              file.WriteVector4(Vector4{r.x, r.y, r.z, r.w}) && file.WriteVector3(mTransform.GetScale()) &&
              file.WriteVector3(mTransform.GetShear()) &&
              file.WriteString(mModel != nullptr ? mModel->GetName() : empty) && WriteEmptyChunk(file);
    // The chunks carry no tag here, so order alone identifies them: AI, animation, navigation,
    // dynamics, sound, the same sequence LoadBody follows.
    if (ok && mAIController != nullptr) {
        ok = mAIController->Save(file);
    }
    if (ok && mAnimController != nullptr) {
        ok = mAnimController->Save(file);
    }
    if (ok && mNavigationController != nullptr) {
        ok = mNavigationController->Save(file);
    }
    if (ok && mDynamicsController != nullptr) {
        ok = mDynamicsController->Save(file);
    }
    if (ok && mSoundController != nullptr) {
        ok = mSoundController->Save(file);
    }
    // Written by rising array index, which matches LoadBody walking the kind bits from 0 up.
    for (ObjectAttributes* attributes : mAttributes) {
        if (ok && attributes != nullptr) {
            ok = attributes->Save(file);
        }
    }
    ok = ok && file.BeginWriteChunk() && file.WriteUInt32(mResources.GetCount());
    const String prefix(kImportPrefix);
    for (u32 i = 0; i < mResources.GetCount() && ok; ++i) {
        const Resource* resource = mResources[i];
        // An empty slot still gets an entry, so the count written above stays true. It takes 5
        // bytes, a zero type and an empty name, and the loader passes over it.
        if (resource == nullptr) {
            ok = file.WriteUInt8(0) && file.WriteString(empty);
            continue;
        }
        String name = resource->GetName();
        if (name.StartsWith(prefix)) {
            name.Remove(0, prefix.GetTextLength());
        }
        ok = file.WriteUInt8(static_cast<u8>(resource->GetType())) && file.WriteString(name);
    }
    return ok && file.EndWriteChunk();
}

// Replaces the object's content. A bad header or too deep a nesting returns before anything is
// changed; a body that fails later leaves the object with what was read up to then.
bool Object::Load(File& file) {
    FileHeader header;
    if (!ReadHeader(file, header)) {
        return false;
    }
    // The outermost record sees depth 0, so 32 levels load and the one below them is refused. This
    // keeps a deeply nested file from exhausting the call stack.
    if (sRecordDepth >= kMaxRecordDepth) {
        Log::ErrorF(3, "Object records nested deeper than %u: not loaded", kMaxRecordDepth);
        return false;
    }
    DestroyAttributes(kAttributeAll, false);
    CreateAttributes(header.kinds, false);
    // A kind that cannot be made keeps its bit until the body has skipped
    // its chunk.
    mAttributeKinds |= header.kinds & kKindBits;
    ++sRecordDepth;
    const bool ok = LoadBody(file, header.version);
    --sRecordDepth;
    // Runs after a failed body as well, so kind bits set above without an attribute do not stay
    // behind.
    DropMissingAttributes();
    return ok;
}

bool Object::LoadBody(File& file, u32 version) {
    // An object can be loaded again over earlier content. Old controllers and resource references
    // go first; otherwise a controller without a bit in the new record would survive, and new
    // references would be added to old ones.
    if (mControllers != 0) {
        DestroyAIController();
        DestroyAnimController();
        DestroyNavigationController();
        DestroyDynamicsController();
        DestroySoundController();
    }
    if (mResources.GetCount() != 0) {
        ReleaseReferencedResources();
    }

    RecordReader in(file);
    if (!in.Has(8)) {
        return Malformed(file, "truncated id and state");
    }
    FieldBlock head(file, 8);
    mID = head.U32();
    // Kept in a local because the controller bits, which mState does not receive, select the
    // chunks to read further down.
    const u32 state = head.U32();
    // The parent link is this object's own; controller bits follow the
    // controllers made below.
    mState = (state & ~static_cast<u32>(kStateHasParent | kControllerBits)) | (mState & kStateHasParent);
    // Records up to version 16 carry a name here. It is read just to move past it.
    if (version <= 16) {
        String ignored;
        if (!in.ReadString(ignored, file.GetReadLimit())) {
            return Malformed(file, "truncated old name");
        }
    }
    // Distances, fade, transform flags and node values, by version.
    const u32 distances = (version >= 21 ? 4 : 0) + (version >= 26 ? 12 : (version >= 22 ? 4 : 0));
    const u32 flagsSize = version >= 10 ? 4 : 0;
    // Three translation, four rotation and three scale floats make 40 bytes; three shear floats
    // bring it to 52. A version 23 record thus has 8 + 4 + 40 = 52 bytes in this block.
    const u32 nodeSize = version >= 35 ? 52 : 40;
    if (!in.Has(distances + flagsSize + nodeSize)) {
        return Malformed(file, "truncated distances and transform");
    }
    FieldBlock fields(file, distances + flagsSize + nodeSize);
    // The deactivation distance is not stored, so it takes the activation distance. Before version
    // 21 both keep the values the object already has.
    if (version >= 21) {
        mActivationDistance = fields.F32();
        mDeactivationDistance = mActivationDistance;
    }
    // Versions 22 to 25 store the near distance alone, and far is placed 5 units beyond it. The
    // same rule repairs a reversed pair: near 30 with far 20 becomes far 35.
    if (version >= 22) {
        mFadeNearDistance = fields.F32();
        if (version >= 26) {
            mFadeFarDistance = fields.F32();
            mFadeTime = fields.F32();
        } else {
            mFadeFarDistance = mFadeNearDistance + 5.0f;
        }
        if (mFadeNearDistance > mFadeFarDistance) {
            mFadeFarDistance = mFadeNearDistance + 5.0f;
        }
    }
    // Records before version 10 have no flags, so the node's present ones are the starting point.
    u32 flags = mTransform.GetFlags();
    if (version >= 10) {
        flags = fields.U32() & ~static_cast<u32>(Transform::kHasParent | Transform::kDirty);
    }
    if (version <= 19) {
        // Older nodes had one option for both: follow the parent's
        // orientation (scale) meant moving with it too.
        flags &= ~static_cast<u32>(Transform::kPositionUsesParentRotation | Transform::kPositionUsesParentScale);
        // The two position bits were cleared just above, so they depend on the follow bits alone.
        // A node following orientation but not the matrix gets the rotation bit and not the scale
        // bit.
        flags |= (flags & Transform::kFollowOrientation) != 0 ? Transform::kPositionUsesParentRotation : 0u;
        flags |= (flags & Transform::kFollowMatrix) != 0 ? Transform::kPositionUsesParentScale : 0u;
    }
    const Vector3 translation = fields.V3();
    const Vector4 rotation = fields.V4();
    const Vector3 scale = fields.V3();
    const Vector3 shear = version >= 35 ? fields.V3() : Vector3{0.0f, 0.0f, 0.0f};
    mTransform.SetOptions(flags);
    mTransform.SetTranslation(translation, Transform::kSpaceParent);
    mTransform.SetRotation(Quaternion{rotation.x, rotation.y, rotation.z, rotation.w}, Transform::kSpaceParent);
    mTransform.SetScale(scale);
    mTransform.SetShear(shear);

    String modelName;
    if (!in.ReadString(modelName, file.GetReadLimit())) {
        return Malformed(file, "truncated model name");
    }
    // An empty name, or one that gives no model, leaves mModel as it was and loading continues.
    // The reference obtained from GetForRecord is released once SetModel has been called.
    if (!modelName.IsEmpty()) {
        String fullName;
        ResourceFactory::ResolveStoredName(modelName, fullName);
        ObjectModel* model = ObjectModel::GetForRecord(fullName);
        if (model != nullptr) {
            SetModel(model);
            model->Release();
        }
    }
    if (!in.SkipChunk()) {
        return Malformed(file, "bad reserved chunk");
    }

    if ((state & kControllerAI) != 0) {
        if (!in.NextChunkFits()) {
            return Malformed(file, "bad AI controller chunk");
        }
        AIController* controller = CreateAIController();
        // Three outcomes: without a controller its chunk is skipped; a failed load fails the
        // record; a controller that loaded no instances has read its chunk and is then removed.
        if (controller == nullptr) {
            WarnUncreated("AIController");
            in.SkipChunk();
        } else if (!controller->Load(file)) {
            return Malformed(file, "bad AI controller");
        } else if (controller->GetInstanceCount() == 0) {
            DestroyAIController();
        }
    }
    struct Other {
        u32 bit;
        const char* name;
        bool keep;
    };
    const Other others[] = {
        {kControllerAnimation, "AnimController", false},
        {kControllerNavigation, "NAVController", true},
        {kControllerDynamics, "DYNController", true},
        {kControllerSound, "SoundController", false},
    };
    // The table's order is the file's order, so entries must not be rearranged.
    for (const Other& other : others) {
        if ((state & other.bit) == 0) {
            continue;
        }
        if (!in.NextChunkFits()) {
            return Malformed(file, "bad controller chunk");
        }
        const bool made = other.bit == kControllerAnimation    ? CreateAnimController() != nullptr
                          : other.bit == kControllerNavigation ? CreateNavigationController() != nullptr
                          : other.bit == kControllerDynamics   ? CreateDynamicsController() != nullptr
                                                               : CreateSoundController() != nullptr;
        if (!made) {
            WarnUncreated(other.name);
        } else if (other.bit == kControllerAnimation) {
            // An animation controller without a bank is dropped.
            if (!mAnimController->Load(file, version)) {
                return Malformed(file, "bad animation controller chunk");
            }
            if (mAnimController->GetAnimBank() == nullptr) {
                DestroyAnimController();
            }
            continue;
        } else if (other.bit == kControllerNavigation) {
            if (!mNavigationController->Load(file)) {
                return Malformed(file, "bad navigation controller chunk");
            }
            continue;
        } else if (other.bit == kControllerDynamics) {
            if (!mDynamicsController->Load(file, version)) {
                return Malformed(file, "bad dynamics controller chunk");
            }
            continue;
        } else if (other.bit == kControllerSound) {
            // A sound controller without a bank is dropped.
            if (!mSoundController->Load(file, version)) {
                return Malformed(file, "bad sound controller chunk");
            }
            if (mSoundController->GetSoundBank() == nullptr) {
                DestroySoundController();
            }
            continue;
        } else if (!other.keep) {
            DestroyAnimController();
        }
        // Reached when a controller could not be made. Those that loaded have consumed their chunk
        // and gone on with continue, so skipping for them would swallow the next part.
        in.SkipChunk();
    }
    mTransform.Invalidate();

    for (u32 i = 0; i < kAttributeKindCount; ++i) {
        const u32 bit = 1u << i;
        if ((mAttributeKinds & bit) == 0) {
            continue;
        }
        // The bit without an attribute was kept by Load for this moment: its chunk has to be
        // passed before the next kind can be read.
        if (mAttributes[i] == nullptr) {
            if (!in.SkipChunk()) {
                return Malformed(file, "bad attribute chunk");
            }
        } else if (!mAttributes[i]->Load(file, version) || !in.Has(0)) {
            return Malformed(file, "bad attribute");
        }
    }

    if (version >= 44) {
        // Read against the chunk's end, without the File's chunk stack.
        u32 end = 0;
        if (!in.ReadChunkEnd(end)) {
            return Malformed(file, "bad referenced resources chunk");
        }
        RecordReader chunk(file, end);
        if (!chunk.Has(4)) {
            file.SetPosition(end);
            return Malformed(file, "truncated referenced resources");
        }
        u32 count = file.ReadUInt32();
        // Each entry takes at least 5 bytes, so 23 remaining bytes hold at most 4. Cutting the
        // count keeps a damaged value from reserving an enormous array.
        if (count > chunk.Left() / kMinimumEntrySize) {
            count = chunk.Left() / kMinimumEntrySize;
        }
        if (count > 0) {
            mResources.Reserve(count);
        }
        ResourceFactory* factory = count > 0 ? ResourceFactory::GetInstance() : nullptr;
        for (u32 i = 0; i < count; ++i) {
            String name;
            if (!chunk.Has(1)) {
                file.SetPosition(end);
                return Malformed(file, "truncated referenced resource");
            }
            const i32 type = file.ReadUInt8();
            if (!chunk.ReadString(name, end)) {
                file.SetPosition(end);
                return Malformed(file, "truncated referenced resource");
            }
            // Entries for empty slots are dropped, so resources may have lower indices after
            // loading than when they were saved. Without a factory the entries are still read
            // through, but none is resolved.
            if (name.IsEmpty() || factory == nullptr) {
                continue;
            }
            String fullName;
            ResourceFactory::ResolveStoredName(name, fullName);
            Resource* resource = factory->GetResource(type, fullName);
            if (resource != nullptr) {
                AddReferencedResource(resource);
                resource->Release();
            }
        }
        // Goes to the chunk's end even when bytes remain after the counted entries, so whatever
        // follows the record is read from the right place.
        file.SetPosition(end);
    }
    if (!in.Has(0)) {
        return Malformed(file, "truncated record");
    }
    return true;
}

// [COLLECTING] ------------------------------------------------------------

namespace {

// Models whose resources the outermost collection has visited: models that
// use each other are visited once per call.
ObjectModelList sCollectedModels;
// Raised on entry to CollectResources and lowered on exit. Nested calls, through models or
// attributes, see a value above 1 and leave the visited list for the outermost call to clear.
u32 sCollectDepth = 0;

}  // namespace

bool Object::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) const {
    ++sCollectDepth;
    bool added = false;
    // A model's own default object does not visit that model, which would lead back to itself. The
    // model is listed before the descent, so a cycle stops at its second visit; if it cannot be
    // listed, it is not entered.
    if (mModel != nullptr && mModel->GetDefaultObject() != this && !skipModels &&
        !IsModelListed(sCollectedModels, mModel) && sCollectedModels.Add(mModel) >= 0) {
        added = mModel->CollectResources(typeFilter, list, flaggedOnly, skipModels);
    }
    if (mAIController != nullptr) {
        // The call stands before the || so that it runs even when something was added earlier.
        // With the operands swapped, the first addition would stop all later collecting.
        added = mAIController->CollectResources(typeFilter, list, flaggedOnly) || added;
    }
    if (mAnimController != nullptr) {
        added = mAnimController->CollectResources(typeFilter, list, flaggedOnly) || added;
    }
    if (mSoundController != nullptr) {
        added = mSoundController->CollectResources(typeFilter, list, flaggedOnly) || added;
    }
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            added = attributes->CollectResources(typeFilter, list, flaggedOnly, skipModels) || added;
        }
    }
    for (u32 i = 0; i < mResources.GetCount(); ++i) {
        Resource* resource = mResources[i];
        if (resource == nullptr) {
            continue;
        }
        if ((typeFilter == Resource::kAllTypes || typeFilter == resource->GetType()) &&
            (!flaggedOnly || resource->TestFlag4())) {
            added = AddResourceReference(list, resource->GetType(), resource->GetName()) || added;
        }
        // Dependencies are followed even if the resource itself failed the filter, since one of
        // another type may still use resources of the wanted type.
        added = resource->CollectDependencies(typeFilter, list, flaggedOnly, skipModels ? 1 : 0) || added;
    }
    if (--sCollectDepth == 0) {
        sCollectedModels.Clear(true);
    }
    return added;
}

// The caller's list doubles as the visited set, so models already in it are not entered again.
// kindMask is passed down to the attributes; it does not restrict the object's own model.
bool Object::CollectModels(u32 kindMask, ObjectModelList& models) const {
    bool added = false;
    if (mModel != nullptr && mModel->GetDefaultObject() != this && !IsModelListed(models, mModel) &&
        models.Add(mModel) >= 0) {
        added = true;
        mModel->CollectModels(kindMask, models);
    }
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            added = attributes->CollectModels(kindMask, models) || added;
        }
    }
    return added;
}
