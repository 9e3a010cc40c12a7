// HUD action commands that change a component or the tree at once:
// visibility, focus, geometry, colours, images, texts, the modal stack,
// the cursor, tree sounds and component movies. Non-finite numbers leave
// a position, size, angle or texture coordinate as it is.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace {

// Maps a program value of 0 to 100 onto a range 2 wide. A size of 100 becomes 2. Positions also
// subtract 1, so 0, 50 and 100 become -1, 0 and 1.
constexpr float kPercent = 0.02f;
// About 1/255: a volume of 255 becomes 1 and 128 about 0.502. Nothing is clamped here, so larger
// values go above 1.
constexpr float kByteToUnit = 0.003921569f;
constexpr i32 kTextureType = 1;

// Pairs are tested together so that one bad coordinate rejects the whole command instead of
// leaving a half-updated position or size.
bool Finite(float a, float b) {
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

// Label, button and check texts are stored whole (not cut), caret kept.
static void SetComponentText(HUDElement* component, const char* text) {
    // Setting the text a component already has returns early, so a program that repeats the
    // command every frame does not rebuild the glyphs every time.
    if (component->text.EqualsCString(text)) {
        return;
    }
    // The text is replaced before the draw cache is marked stale and the glyphs are cached, so
    // that neither step works from the old string.
    component->text = String(text);
    component->SetTextDrawCacheStale(true);
    component->CacheTextGlyphs();
}

// A null component, a component with no movie and a resource of another type all give null. The
// type test is what makes the downcast valid, so it must stay ahead of it. The pointer is
// borrowed: callers use it within the command and do not release it.
static MOVMovie* MovieOf(const HUDElement* component) {
    Resource* movie = component != nullptr ? component->GetMovie() : nullptr;
    return movie != nullptr && movie->GetType() == MOVMovie::kType ? static_cast<MOVMovie*>(movie) : nullptr;
}

// Each case reads its operands in program order and then the terminator, and only afterwards
// decides whether the command can take effect. That order matters: leaving a case early because
// the component is null, before everything is read, would make the next command start in the
// middle of this one's operands. Reads sit in separate statements because C++ does not fix the
// order in which function arguments are evaluated.
void HUDAction::ExecuteComponent(u8 code) {
    switch (code) {
        case kCommandSetComponentVisible:
        case kCommandSetComponentActive:
        case kCommandSetCheckState: {
            HUDElement* c = ReadComponent();
            const bool on = ReadBoolean();
            // Consumes the terminator, leaving the program counter on the next command's code. The
            // other cases do the same after their last operand.
            ReadByte();
            if (c == nullptr) {
                break;
            }
            if (code == kCommandSetComponentVisible) {
                c->SetVisible(on);
            } else if (code == kCommandSetComponentActive) {
                // A check state sent to a component of another type is read and then ignored.
                c->SetActive(on);
            } else if (c->GetType() == HUDElement::kTypeCheck) {
                c->SetChecked(on);
            }
            break;
        }
        case kCommandSetFocus: {
            HUDElement* c = ReadComponent();
            ReadByte();
            // Here a null component is passed on instead of ending the command, so an empty or
            // stale object operand still reaches the tree's SetFocus.
            if (mTree != nullptr) {
                mTree->SetFocus(c);
            }
            break;
        }
        case kCommandSetComponentPosition:
        case kCommandSetComponentSize:
        case kCommandSetComponentBackgroundImageUVOffset:
        case kCommandSetComponentBackgroundImageUVScale: {
            HUDElement* c = ReadComponent();
            // The two numbers are nearly always floats written in the
            // program: decoded in place with one bounds check, where
            // ReadNumber checks every byte. Geometry commands are most of
            // what HUD programs run.
            float x = 0.0f;
            float y = 0.0f;
            const u32 at = programCounter;
            const u32 size = mProgram.GetSize();
            // The 11 bytes are two float operands of 5 bytes each (kind and payload) plus the
            // terminator. Testing at < size first keeps the unsigned subtraction from wrapping
            // when the counter is already past the end.
            const u8* plain = at < size && size - at >= 11 ? mProgram.GetData() + at : nullptr;
            // With the counter at 40, the kind bytes are at 40 and 45, the payloads at 41 and 46
            // and the terminator at 50, so the next command starts at 51. Both kinds must match,
            // since any other operand has its own length or meaning.
            if (plain != nullptr && plain[0] == kOperandFloat32 && plain[5] == kOperandFloat32) {
                programCounter = at + 11;
                x = ReadF32LE(plain + 1);
                y = ReadF32LE(plain + 6);
            } else {
                // Handles every other case, such as integer operands, runtime values or a program
                // that ends too soon. It must leave the counter where the fast path would for the
                // same operands.
                x = ReadNumber();
                y = ReadNumber();
                ReadByte();
            }
            if (c == nullptr || !Finite(x, y)) {
                break;
            }
            if (code == kCommandSetComponentPosition) {
                // For example, 25 gives -0.5 and 75 gives 0.5.
                c->position[0] = x * kPercent - 1.0f;
                c->position[1] = y * kPercent - 1.0f;
            } else if (code == kCommandSetComponentSize) {
                // Sizes are scaled but not shifted: 50 gives 1, half of the full extent.
                c->SetSize(x * kPercent, y * kPercent);
            } else if (code == kCommandSetComponentBackgroundImageUVOffset) {
                // Texture coordinates are stored exactly as written, without the percent scaling.
                c->backgroundImageUVOffset[0] = x;
                c->backgroundImageUVOffset[1] = y;
            } else {
                c->backgroundImageUVScale[0] = x;
                c->backgroundImageUVScale[1] = y;
            }
            break;
        }
        case kCommandSetComponentWidth:
        case kCommandSetComponentHeight:
        case kCommandSetComponentRotation:
        case kCommandRotateComponent: {
            HUDElement* c = ReadComponent();
            const float value = ReadNumber();
            ReadByte();
            if (c == nullptr || !std::isfinite(value)) {
                break;
            }
            if (code == kCommandSetComponentWidth) {
                // SetSize takes both dimensions, so the one that is not being changed is read back
                // and passed in again.
                c->SetSize(value * kPercent, c->GetHeight());
            } else if (code == kCommandSetComponentHeight) {
                c->SetSize(c->GetWidth(), value * kPercent);
            } else {
                // Rotating adds to the current angle, while setting starts from zero. A component
                // at 350 degrees rotated by 20 reaches 370 degrees, about 6.458 radians, which
                // wraps to about 0.175, or 10 degrees.
                const float base = code == kCommandRotateComponent ? c->rotation : 0.0f;
                const float angle = WrapAngle(base + value * kDegreesToRadians);
                // The operand was finite, but the sum also depends on the stored rotation, so the
                // result is tested again before it is written.
                if (std::isfinite(angle)) {
                    c->rotation = angle;
                }
            }
            break;
        }
        case kCommandSetComponentOpacity: {
            HUDElement* c = ReadComponent();
            // The conversion keeps the low 8 bits and does not clamp, so 300 is stored as 44, not
            // 255.
            const u8 opacity = ToByte(ReadNumber());
            ReadByte();
            if (c != nullptr) {
                c->SetOpacity(opacity);
            }
            break;
        }
        case kCommandSetCursorVisible: {
            const bool on = ReadBoolean();
            ReadByte();
            if (mTree != nullptr) {
                mTree->input.cursorVisible = on ? 1 : 0;
            }
            break;
        }
        case kCommandSetCursorPosition: {
            const float x = ReadNumber();
            const float y = ReadNumber();
            ReadByte();
            // Cursor coordinates go to the tree unscaled, unlike component positions.
            if (mTree != nullptr && Finite(x, y)) {
                mTree->SetCursorPosition(x, y);
            }
            break;
        }
        case kCommandPlayMovie:
        case kCommandPauseMovie:
        case kCommandStopMovie: {
            // The component operand is consumed inside this call, so the counter is right even
            // when there is no movie to control.
            MOVMovie* movie = MovieOf(ReadComponent());
            ReadByte();
            if (movie == nullptr) {
                break;
            }
            if (code == kCommandPlayMovie) {
                movie->Play();
            } else if (code == kCommandPauseMovie) {
                movie->Pause();
            } else {
                movie->Stop();
            }
            break;
        }
        case kCommandPlaySound:
        case kCommandPlaySoundLooping: {
            // The sound number may come from any numeric operand, so it is read as a float and
            // then converted to an unsigned integer.
            const u32 sound = FloatToU32(ReadNumber());
            const float volume = ReadNumber() * kByteToUnit;
            ReadByte();
            if (mTree != nullptr) {
                mTree->PlaySound(sound, volume, code == kCommandPlaySoundLooping);
            }
            break;
        }
        case kCommandStopSound:
        case kCommandPauseSound:
        case kCommandResumeSound: {
            const u32 sound = FloatToU32(ReadNumber());
            ReadByte();
            if (mTree == nullptr) {
                break;
            }
            if (code == kCommandStopSound) {
                mTree->StopSound(sound);
            } else if (code == kCommandPauseSound) {
                mTree->PauseSound(sound);
            } else {
                mTree->ResumeSound(sound);
            }
            break;
        }
        case kCommandSetComponentBackgroundColor:
        case kCommandSetComponentForegroundColor:
        case kCommandSetComponentBorderColor: {
            HUDElement* c = ReadComponent();
            const u32 color = ReadColor();
            ReadByte();
            // The nested conditional yields the field itself, not a copy, so a single assignment
            // writes whichever colour the code selects. Opaque pure red is stored as 0xFF0000FF.
            if (c != nullptr) {
                (code == kCommandSetComponentBackgroundColor
                     ? c->backgroundColor
                     : (code == kCommandSetComponentForegroundColor ? c->foregroundColor : c->borderColor)) = color;
            }
            break;
        }
        case kCommandSetLabelText:
        case kCommandSetButtonText:
        case kCommandSetCheckText:
        case kCommandSetEditText: {
            HUDElement* c = ReadComponent();
            const char* text = ReadText(nullptr);
            ReadByte();
            if (c == nullptr) {
                break;
            }
            // A missing text operand becomes an empty string, so the command clears the text
            // instead of leaving it unchanged.
            text = text != nullptr ? text : "";
            // The command must match the component's type: a label text command aimed at a button
            // changes nothing. Edits use their own SetText, while the other three types share
            // SetComponentText.
            const u8 kind = c->GetType();
            if (code == kCommandSetEditText) {
                if (kind == HUDElement::kTypeEdit) {
                    c->SetText(String(text));
                }
            } else if ((code == kCommandSetLabelText && kind == HUDElement::kTypeLabel) ||
                       (code == kCommandSetButtonText && kind == HUDElement::kTypeButton) ||
                       (code == kCommandSetCheckText && kind == HUDElement::kTypeCheck)) {
                SetComponentText(c, text);
            }
            break;
        }
        case kCommandSetComponentBackgroundImage: {
            HUDElement* c = ReadComponent();
            const char* name = ReadText(nullptr);
            ReadByte();
            if (c == nullptr) {
                break;
            }
            // A missing or empty name removes the current image. This is decided before the
            // factory is fetched, so it works without one.
            if (name == nullptr || name[0] == '\0') {
                c->SetBackgroundImage(nullptr);
                break;
            }
            Kernel* kernel = Kernel::GetInstance();
            ResourceFactory* factory = kernel->GetResourceFactory();
            if (factory == nullptr) {
                break;
            }
            // The factory refuses unsafe names ("Bad resource file name").
            String full;
            ResourceFactory::ResolveStoredName(name, full);
            Resource* texture = factory->GetResource(kTextureType, full);
            // When no texture comes back, the component keeps the image it had.
            if (texture != nullptr) {
                c->SetBackgroundImage(texture);
                // Gives back the reference obtained from GetResource. It comes after the texture
                // has been handed to the component, so the texture is still held during that call.
                texture->Release();
            }
            break;
        }
        case kCommandEnterModalMode:
        case kCommandLeaveModalMode: {
            HUDElement* c = ReadComponent();
            ReadByte();
            if (c == nullptr) {
                break;
            }
            // ReadComponent returns only components registered in the action's tree, so a non-null
            // component implies that mTree is set and it is not tested again.
            if (code == kCommandEnterModalMode) {
                mTree->PushModalComponent(c);
            } else {
                mTree->RemoveModalComponent(c);
            }
            break;
        }
        case kCommandPlaceComponentAtCenterOf:
        case kCommandPlaceComponentAtBottomLeftCornerOf:
        case kCommandPlaceComponentAtTopLeftCornerOf:
        case kCommandPlaceComponentAtBottomRightCornerOf:
        case kCommandPlaceComponentAtTopRightCornerOf:
        case kCommandMatchComponentWidth:
        case kCommandMatchComponentHeight: {
            // The first operand is the component that changes. The second is only the reference it
            // is placed against or matched to.
            HUDElement* c = ReadComponent();
            const HUDElement* other = ReadComponent();
            ReadByte();
            if (c == nullptr || other == nullptr) {
                break;
            }
            switch (code) {
                case kCommandPlaceComponentAtCenterOf:
                    c->PlaceAtCenterOf(other);
                    break;
                case kCommandPlaceComponentAtBottomLeftCornerOf:
                    c->PlaceAtBottomLeftCornerOf(other);
                    break;
                case kCommandPlaceComponentAtTopLeftCornerOf:
                    c->PlaceAtTopLeftCornerOf(other);
                    break;
                case kCommandPlaceComponentAtBottomRightCornerOf:
                    c->PlaceAtBottomRightCornerOf(other);
                    break;
                case kCommandPlaceComponentAtTopRightCornerOf:
                    c->PlaceAtTopRightCornerOf(other);
                    break;
                case kCommandMatchComponentWidth:
                    c->MatchWidthOf(other);
                    break;
                // Stands for kCommandMatchComponentHeight, the one code left. A code added to the
                // outer case list without its own case here would also match heights.
                default:
                    c->MatchHeightOf(other);
                    break;
            }
            break;
        }
        default:
            // Codes without a case above have no effect here, but their operands and terminator
            // are still stepped over so that the next command is read from its start.
            SkipCommand(code);
            break;
    }
}
