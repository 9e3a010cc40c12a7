// GFXDevice's generic vertex program generator: low-level vertex program
// text for one generic vertex key, written into the device's text buffer.
//
//  [SECTION] Key fields
//  [SECTION] Declarations
//  [SECTION] Position, normal and skinning
//  [SECTION] Fog and colour
//  [SECTION] Texture coordinates
//  [SECTION] Generator

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// [SECTION] Key fields

struct VertexKey {
    u32 weights;  // 0-4
    u32 directional;
    u32 point;
    u32 ambient;
    u32 squaredPoint;
    u32 squaredAmbient;
    // Texture coordinate source for a layer: 0 passes the attribute through, 1 builds a sphere
    // map, 2 is linear in object space and 3 is linear in eye space.
    u32 texGen[4];
    bool texMatrix[4];
    u32 layers;  // N
    bool vertexColor, perPixel, tangent, lightmap, vertexAlpha, distanceFog, heightFog, secondUV, specular,
        eyeOut, normalOut, fogMinimum, clipOut;
    bool lighting, needNormal, needEye, nrm;

    bool Bit(u64 key, u32 bit) const { return ((key >> bit) & 1) != 0; }

    VertexKey(u64 key, u32 textureUnits, u32 options) {
        // Three bits can hold up to 7, but aWeight and aMatrix have four components, so higher
        // values are cut to 4.
        weights = static_cast<u32>(key & 7);
        weights = weights > 4 ? 4 : weights;
        directional = static_cast<u32>((key >> 3) & 3);
        point = static_cast<u32>((key >> 5) & 3);
        ambient = static_cast<u32>((key >> 32) & 3);
        squaredPoint = static_cast<u32>((key >> 34) & 3);
        squaredAmbient = static_cast<u32>((key >> 36) & 3);
        vertexColor = Bit(key, 7);
        perPixel = Bit(key, 8);
        bool sphere = false;
        bool eyeLinear = false;
        for (u32 i = 0; i < 4; ++i) {
            // Each layer takes three bits from bit 9 up: two for the mode, one for the matrix.
            // Layer 1, for example, has its mode in bits 12-13 and its matrix flag in bit 14.
            texGen[i] = static_cast<u32>((key >> (9 + 3 * i)) & 3);
            texMatrix[i] = Bit(key, 11 + 3 * i);
        }
        layers = textureUnits < 4 ? textureUnits : 4;
        // Modes of layers past the unit count are left out here, so a key that sets them does not
        // pull in an eye position or normal that no layer would read.
        for (u32 i = 0; i < layers; ++i) {
            sphere = sphere || texGen[i] == 1;
            eyeLinear = eyeLinear || texGen[i] == 3;
        }
        tangent = Bit(key, 21);
        lightmap = Bit(key, 22);
        vertexAlpha = Bit(key, 23);
        distanceFog = Bit(key, 24);
        heightFog = Bit(key, 25);
        secondUV = Bit(key, 26);
        specular = Bit(key, 27);
        eyeOut = Bit(key, 28);
        normalOut = Bit(key, 29);
        fogMinimum = Bit(key, 30);
        clipOut = Bit(key, 31);
        // With perPixel set, the light parameters are not declared and Lights is not called; both
        // depend on this same condition, so change them together.
        lighting = directional + point + ambient > 0 && !perPixel;
        // Ambient lights are missing on purpose: their term uses distance falloff alone. A tangent
        // is missing too, because NormalOutputs transforms rTmp4 itself instead of reading rTmp3.
        needNormal = directional + point > 0 || sphere || normalOut || perPixel;
        // Point and ambient lights need rEyePos for their light vector. The tangent case needs the
        // model-view rows that are declared under the same flag.
        needEye = eyeOut || point > 0 || ambient > 0 || sphere || eyeLinear || tangent;
        nrm = (options & 2) != 0;
    }
};

const char* const kComponents[4] = {"x", "y", "z", "w"};

// [SECTION] Declarations

void Attributes(ProgramTextWriter& w, const VertexKey& k) {
    w.Line("ATTRIB aPosition = vertex.position;");
    w.Line("ATTRIB aNormal = vertex.normal;");
    // A lightmap takes over coordinate set 0 and pushes the others up by one, so the base
    // coordinates come from set 1 and the second UV from set 2.
    if (!k.lightmap) {
        w.Line("ATTRIB aTexCoord0 = vertex.texcoord[0];");
        if (k.secondUV) {
            w.Line("ATTRIB aTexCoord1 = vertex.texcoord[1];");
        }
    } else {
        w.Line("ATTRIB aTexCoord0 = vertex.texcoord[1];");
        w.Line("ATTRIB aLmpCoord = vertex.texcoord[0];");
        if (k.secondUV) {
            w.Line("ATTRIB aTexCoord1 = vertex.texcoord[2];");
        }
    }
    if (k.vertexColor || k.vertexAlpha) {
        w.Line("ATTRIB aColor = vertex.color;");
    }
    if (k.weights > 0) {
        w.Line("ATTRIB aWeight = vertex.attrib[1];");
        w.Line("ATTRIB aMatrix = vertex.attrib[5];");
    }
    if (k.tangent) {
        w.Line("ATTRIB aTangent = vertex.attrib[6];");
    }
}

// Writes the parameters; answers the palette size M.
u32 Parameters(ProgramTextWriter& w, const VertexKey& k, i32 uniformVectors) {
    // Counts down the uniform vectors as parameters are declared; what is left at the end sizes
    // the bone palette. A new PARAM needs a matching subtraction, or the palette would claim more
    // vectors than remain.
    i32 budget = uniformVectors;
    if (k.needEye) {
        for (u32 r = 0; r < 4; ++r) {
            w.LineF("PARAM uVPModelViewRow%u = state.matrix.modelview.row[%u];", r, r);
        }
        budget -= 4;
    }
    if (k.needNormal) {
        for (u32 r = 0; r < 3; ++r) {
            w.LineF("PARAM uVPModelViewITRow%u = state.matrix.modelview.invtrans.row[%u];", r, r);
        }
        budget -= 3;
    }
    for (u32 r = 0; r < 4; ++r) {
        w.LineF("PARAM uVPModelViewProjRow%u = state.matrix.mvp.row[%u];", r, r);
    }
    // Shared constants for the later stages: x is the number of rows per bone, y the 2 of the
    // reflection formula, z is 1 and w is 0 for clamping.
    w.Line("PARAM uVPConstant0 = { 3.0, 2.0, 1.0, 0.0 };");
    budget -= 5;
    if (k.heightFog) {
        w.Line("PARAM uVPModelMatrixRow1 = program.local[0];");
        budget -= 1;
    }
    // Both fog kinds share this vector: distance fog reads z, height fog reads x and y.
    if (k.distanceFog || k.heightFog) {
        w.Line("PARAM uVPHeightFogParams = program.local[1];");
        budget -= 1;
    }
    static const char* const kObject[2] = {"object.s", "object.t"};
    static const char* const kEye[4] = {"eye.s", "eye.t", "eye.r", "eye.q"};
    for (u32 i = 0; i < k.layers; ++i) {
        if (k.texGen[i] == 2) {
            // Two rows are enough for object-linear mode, since TextureCoordinates fills z with 0
            // and w with 1.
            for (u32 r = 0; r < 2; ++r) {
                w.LineF("PARAM uVPTexGen%uRow%u = state.texgen[%u].%s ;", i, r, i, kObject[r]);
            }
            budget -= 2;
        } else if (k.texGen[i] == 3) {
            for (u32 r = 0; r < 4; ++r) {
                w.LineF("PARAM uVPTexGen%uRow%u = state.texgen[%u].%s ;", i, r, i, kEye[r]);
            }
            budget -= 4;
        }
        if (k.texMatrix[i]) {
            for (u32 r = 0; r < 2; ++r) {
                w.LineF("PARAM uVPTexMod%uRow%u = state.matrix.texture[%u].row[%u] ;", i, r, i, r);
            }
            budget -= 2;
        }
    }
    w.Line("PARAM uVPEmissive = state.material.emission;");
    budget -= 1;
    if (k.lighting) {
        if (k.specular) {
            w.Line("PARAM uVPShininess = state.material.shininess;");
            w.Line("PARAM uVPSpecular = state.material.specular;");
            budget -= 2;
        }
        // One running index numbers the lights: directional first, then point, then ambient.
        // Lights counts in the same order, so with two directional and one point light the point
        // light is number 2 in both places.
        u32 light = 0;
        for (u32 i = 0; i < k.directional; ++i, ++light) {
            w.LineF("PARAM uVPLight%uDir = state.light[%u].position;", light, light);
            w.LineF("PARAM uVPLight%uColor = state.light[%u].diffuse;", light, light);
            budget -= 2;
            if (k.specular) {
                w.LineF("PARAM uVPLight%uHalf = state.light[%u].half;", light, light);
                budget -= 1;
            }
        }
        for (u32 i = 0; i < k.point + k.ambient; ++i, ++light) {
            w.LineF("PARAM uVPLight%uPos = state.light[%u].position;", light, light);
            w.LineF("PARAM uVPLight%uColor = state.light[%u].diffuse;", light, light);
            budget -= 2;
        }
    }
    if (k.weights == 0 || budget < 3) {
        return 0;
    }
    // A bone takes three rows. With 128 vectors, skinning and one directional light without
    // specular, 3 + 5 + 1 + 2 are spent, leaving 117: M is 39 and the palette is
    // program.local[2..118]. Locals 0 and 1 stay reserved for fog even when it is off.
    u32 matrices = static_cast<u32>(budget / 3);
    matrices = matrices > 64 ? 64 : matrices;
    w.LineF("PARAM uVPSkinMatrices[] = { program.local[2..%u] };", 3 * matrices + 1);
    return matrices;
}

// Declares what the later stages write. The conditions repeat those under which these stages use a
// name, so a new use in one of them may need a wider condition here.
void OutputsAndTemporaries(ProgramTextWriter& w, const VertexKey& k) {
    w.Line("OUTPUT vColor = result.color;");
    if (k.distanceFog || k.heightFog) {
        w.Line("OUTPUT vFogCoord = result.fogcoord;");
    }
    if (k.tangent) {
        w.Line("OUTPUT vNormal    = result.texcoord[4];");
        w.Line("OUTPUT vTangent   = result.texcoord[6];");
    } else if (k.perPixel || k.normalOut) {
        w.Line("OUTPUT vNormal =  result.texcoord[4];");
    }
    for (u32 i = 0; i < k.layers; ++i) {
        w.LineF("OUTPUT vTexCoord%u = result.texcoord[%u];", i, i);
    }
    // Eye and clip position share one output; Positions gives the clip position precedence when
    // both are asked for.
    if (k.eyeOut || k.clipOut) {
        w.Line("OUTPUT vEyePos = result.texcoord[7];");
    }
    for (const char* name : {"rTmp1", "rTmp2", "rTmp3", "rTmp4", "rObjPos"}) {
        w.LineF("TEMP     %s;", name);
    }
    if (k.tangent) {
        w.Line("TEMP rTmp5;");
    }
    if (k.needEye) {
        w.Line("TEMP rEyePos;");
    }
    if (k.point > 0 && k.lighting && k.specular) {
        w.Line("TEMP rHalf;");
    }
    if (k.weights > 0) {
        w.Line("ADDRESS  a0;");
    }
}

// [SECTION] Position, normal and skinning

// The three palette rows of the bone in a0 applied to a source (DP4 or
// DP3) into rTmp2 or rTmp3, then weighted into the destination.
void SkinTerm(ProgramTextWriter& w, const VertexKey& k, u32 bone, const char* op, const char* scratch,
              const char* source, const char* destination) {
    // DP4 includes the translation in the fourth column and suits positions; DP3 leaves it out and
    // suits normals and tangents.
    for (u32 r = 0; r < 3; ++r) {
        w.LineF("%s %s.%s, uVPSkinMatrices[a0.x+%u], %s;", op, scratch, kComponents[r], r, source);
    }
    // Bone 0 initialises the destination and later bones add to it, so it has to come first. With
    // a single bone the weight attribute is not read and counts as 1.
    if (bone == 0) {
        if (k.weights == 1) {
            w.LineF("MOV %s.xyz, %s;", destination, scratch);
        } else {
            w.LineF("MUL %s.xyz, %s, aWeight.x;", destination, scratch);
        }
    } else {
        w.LineF("MAD %s.xyz, %s, aWeight.%s, %s;", destination, scratch, kComponents[bone], destination);
    }
}

// Leaves the position in rObjPos, the normal in rTmp4 and the tangent in rTmp5, skinned or not, so
// the later stages need not know about bones.
void ObjectSpace(ProgramTextWriter& w, const VertexKey& k) {
    if (k.weights == 0) {
        w.Line("MOV rObjPos, aPosition;");
        w.Line("MOV rTmp4, aNormal;");
        if (k.tangent) {
            w.Line("MOV rTmp5, aTangent;");
        }
        return;
    }
    // Turns bone indices into row indices: bone 5 becomes 15 and addresses palette rows 15 to 17.
    w.Line("MUL rTmp1, aMatrix, uVPConstant0.x;");
    for (u32 bone = 0; bone < k.weights; ++bone) {
        w.LineF("ARL a0.x, rTmp1.%s;", kComponents[bone]);
        SkinTerm(w, k, bone, "DP4", "rTmp2", "aPosition", "rObjPos");
        if (k.needNormal || k.tangent) {
            SkinTerm(w, k, bone, "DP3", "rTmp3", "aNormal", "rTmp4");
        }
        if (k.tangent) {
            SkinTerm(w, k, bone, "DP3", "rTmp3", "aTangent", "rTmp5");
        }
    }
    // SkinTerm writes xyz alone; without this w the DP4s in Positions would read an unset
    // component.
    w.Line("MOV rObjPos.w, aPosition.w;");
    w.Line("MOV rTmp4.w, aNormal.w;");
}

// Leaves the clip position in rTmp1 for Fog and the unit eye-space normal in rTmp3 for lighting
// and sphere mapping.
void Positions(ProgramTextWriter& w, const VertexKey& k) {
    for (u32 r = 0; r < 4; ++r) {
        w.LineF("DP4 rTmp1.%s, uVPModelViewProjRow%u, rObjPos;", kComponents[r], r);
    }
    if (k.clipOut) {
        w.Line("MOV vEyePos, rTmp1;");
    }
    if (k.needEye) {
        for (u32 r = 0; r < 4; ++r) {
            w.LineF("DP4 rEyePos.%s, uVPModelViewRow%u, rObjPos;", kComponents[r], r);
        }
        if (k.eyeOut && !k.clipOut) {
            w.Line("MOV vEyePos, rEyePos;");
        }
    }
    if (k.needNormal) {
        for (u32 r = 0; r < 3; ++r) {
            w.LineF("DP3 rTmp3.%s, uVPModelViewITRow%u, rTmp4;", kComponents[r], r);
        }
        if (k.nrm) {
            w.Line("NRM rTmp3.xyz, rTmp3.xyz;");
        } else {
            // The same normalisation without NRM: w takes the squared length, then its reciprocal
            // root, then scales xyz.
            w.Line("DP3 rTmp3.w, rTmp3, rTmp3;");
            w.Line("RSQ rTmp3.w, rTmp3.w;");
            w.Line("MUL rTmp3.xyz, rTmp3, rTmp3.w;");
        }
    }
    w.Line("MOV result.position, rTmp1;");
}

// [SECTION] Fog and colour

void Fog(ProgramTextWriter& w, const VertexKey& k) {
    // Clip-space w serves as the distance, so this must run before Colour reuses rTmp1.
    if (k.distanceFog) {
        w.Line("ADD rTmp1.x, rTmp1.w, uVPHeightFogParams.z;");
    }
    if (k.heightFog) {
        w.Line("DP4 rTmp1.y, uVPModelMatrixRow1, rObjPos;");
        // Fog grows as the transformed height falls below x, at rate y. With x = 10, y = 0.5 and a
        // height of 4 the result is 3.
        w.Line("SUB rTmp1.y, uVPHeightFogParams.x, rTmp1.y;");
        w.Line("MUL rTmp1.y, rTmp1.y, uVPHeightFogParams.y;");
    }
    if (k.distanceFog && !k.heightFog) {
        w.Line("MAX vFogCoord.x, rTmp1.x, uVPConstant0.w;");
    } else if (k.heightFog && !k.distanceFog) {
        w.Line("MAX vFogCoord.x, rTmp1.y, uVPConstant0.w;");
    } else if (k.heightFog && k.distanceFog) {
        // Clamping one operand is enough for MAX, as the result cannot then be negative; MIN needs
        // both clamped. A height term of 3 and a distance term of 2 give 2 with fogMinimum and 3
        // without.
        w.Line("MAX rTmp1.y, rTmp1.y, uVPConstant0.w;");
        if (k.fogMinimum) {
            w.Line("MAX rTmp1.x, rTmp1.x, uVPConstant0.w;");
            w.Line("MIN vFogCoord.x, rTmp1.y, rTmp1.x;");
        } else {
            w.Line("MAX vFogCoord.x, rTmp1.y, rTmp1.x;");
        }
    }
}

// Must run before Colour, because Falloff overwrites rTmp4, which still holds the object-space
// normal here.
void NormalOutputs(ProgramTextWriter& w, const VertexKey& k) {
    if (k.tangent) {
        // These use the model-view rows, not the inverse transpose, and are not normalised. The
        // tangent's w is passed on unchanged.
        for (u32 r = 0; r < 3; ++r) {
            w.LineF("DP3 vNormal.%s, uVPModelViewRow%u, rTmp4;", kComponents[r], r);
        }
        for (u32 r = 0; r < 3; ++r) {
            w.LineF("DP3 vTangent.%s, uVPModelViewRow%u, rTmp5;", kComponents[r], r);
        }
        w.Line("MOV vTangent.w, aTangent.w;");
    } else if (k.perPixel || k.normalOut) {
        w.Line("MOV vNormal, rTmp3;");
    }
}

// Distance falloff of a point light into rTmp4.x, with the light vector
// normalised in rTmp2.
void Falloff(ProgramTextWriter& w, u32 light, bool squared) {
    w.LineF("SUB rTmp2, uVPLight%uPos, rEyePos;", light);
    w.Line("DP3 rTmp2.w, rTmp2, rTmp2;");
    w.Line("RSQ rTmp2.w, rTmp2.w;");
    w.Line("MUL rTmp2.xyz, rTmp2, rTmp2.w;");
    // rTmp2.w holds 1/d after the RSQ, so its reciprocal is the distance d; the colour's w then
    // scales it, acting as one over the range.
    w.Line("RCP rTmp4.x, rTmp2.w;");
    w.LineF("MUL rTmp4.x, rTmp4.x, uVPLight%uColor.w;", light);
    // Squared gives (1 - d/r)^2, otherwise 1 - (d/r)^2. At half the range that is 0.25 against
    // 0.75. The squared form must clamp before it multiplies, or a light at twice its range would
    // come back as (-1)^2 = 1.
    if (squared) {
        w.Line("SUB rTmp4.x, uVPConstant0.z, rTmp4.x;");
        w.Line("MAX rTmp4.x, rTmp4.x, uVPConstant0.w;");
        w.Line("MUL rTmp4.x, rTmp4.x, rTmp4.x;");
    } else {
        w.Line("MUL rTmp4.x, rTmp4.x, rTmp4.x;");
        w.Line("SUB rTmp4.x, uVPConstant0.z, rTmp4.x;");
        w.Line("MAX rTmp4.x, rTmp4.x, uVPConstant0.w;");
    }
}

// Adds each light to rTmp1.xyz, which Colour has preset with the base colour. It overwrites rTmp2
// and rTmp4 but leaves rTmp3 and rEyePos intact for TextureCoordinates.
void Lights(ProgramTextWriter& w, const VertexKey& k) {
    u32 light = 0;
    for (u32 i = 0; i < k.directional; ++i, ++light) {
        w.LineF("DP3 rTmp2.x, rTmp3, uVPLight%uDir;", light);
        w.Line("MAX rTmp2.x, rTmp2.x, uVPConstant0.w;");
        w.LineF("MAD rTmp1.xyz, uVPLight%uColor, rTmp2.x, rTmp1;", light);
        if (k.specular) {
            w.LineF("DP3 rTmp2.y, rTmp3, uVPLight%uHalf;", light);
            w.Line("MAX rTmp2.y, rTmp2.y, uVPConstant0.w;");
            w.Line("POW rTmp2.y, rTmp2.y, uVPShininess.x;");
            w.Line("MAD rTmp1.xyz, uVPSpecular, rTmp2.y, rTmp1;");
        }
    }
    for (u32 i = 0; i < k.point; ++i, ++light) {
        // The first squaredPoint point lights use the squared falloff and the rest the other form.
        // The factor stays in rTmp4.x, so the steps below use y and z as scratch.
        Falloff(w, light, i < k.squaredPoint);
        w.Line("DP3 rTmp4.y, rTmp3, rTmp2;");
        w.Line("MAX rTmp4.y, rTmp4.y, uVPConstant0.w;");
        w.Line("MUL rTmp4.y, rTmp4.y, rTmp4.x;");
        w.LineF("MAD rTmp1.xyz, uVPLight%uColor, rTmp4.y, rTmp1;", light);
        if (k.specular) {
            // The eye sits at the origin, so the direction to the viewer is minus the normalised
            // rEyePos; subtracting it from the light vector gives the unnormalised half vector.
            w.Line("DP3 rTmp4.z, rEyePos, rEyePos;");
            w.Line("RSQ rTmp4.z, rTmp4.z;");
            w.Line("MUL rHalf, rEyePos, rTmp4.z;");
            w.Line("SUB rHalf, rTmp2, rHalf;");
            if (k.nrm) {
                w.Line("NRM rHalf, rHalf;");
            } else {
                w.Line("DP3 rTmp4.z, rHalf, rHalf;");
                w.Line("RSQ rTmp4.z, rTmp4.z;");
                w.Line("MUL rHalf, rHalf, rTmp4.z;");
            }
            w.Line("DP3 rTmp4.z, rTmp3, rHalf;");
            w.Line("MAX rTmp4.z, rTmp4.z, uVPConstant0.w;");
            w.Line("POW rTmp4.z, rTmp4.z, uVPShininess.x;");
            w.Line("MUL rTmp4.z, rTmp4.z, rTmp4.x;");
            w.Line("MAD rTmp1.xyz, uVPSpecular, rTmp4.z, rTmp1;");
        }
    }
    // No normal takes part here: the light's colour is scaled by falloff alone.
    for (u32 i = 0; i < k.ambient; ++i, ++light) {
        Falloff(w, light, i < k.squaredAmbient);
        w.LineF("MAD rTmp1.xyz, uVPLight%uColor, rTmp4.x, rTmp1;", light);
    }
}

void Colour(ProgramTextWriter& w, const VertexKey& k) {
    const char* base = k.vertexColor ? "aColor" : "uVPEmissive";
    const char* alpha = k.vertexAlpha ? "aColor.w" : "uVPConstant0.z";
    if (k.directional + k.point + k.ambient > 0) {
        w.LineF("MOV rTmp1, %s;", base);
        // Per-pixel lighting passes on the base colour without light terms.
        if (!k.perPixel) {
            Lights(w, k);
        }
        // Alpha is set after the base colour because that MOV also filled w, with the emissive or
        // vertex alpha.
        w.LineF("MOV rTmp1.w, %s;", alpha);
        w.Line("MOV vColor, rTmp1;");
    } else {
        w.LineF("MOV vColor, %s;", base);
        w.LineF("MOV vColor.w, %s;", alpha);
    }
}

// [SECTION] Texture coordinates

void TextureCoordinates(ProgramTextWriter& w, const VertexKey& k) {
    // Runs after Colour, since generated coordinates overwrite rTmp2 and rTmp4, which the lights
    // also use.
    for (u32 i = 0; i < k.layers; ++i) {
        const char* source = "aTexCoord0";
        // With a lightmap, layer 0 takes its coordinates, layer 1 the base set and layer 2 the
        // second UV. Without one the second UV belongs to layer 1. Other layers fall back to the
        // base set.
        if (i == 0 && k.lightmap) {
            source = "aLmpCoord";
        } else if (k.secondUV && i == (k.lightmap ? 2u : 1u)) {
            source = "aTexCoord1";
        }
        if (k.texGen[i] == 0) {
            if (!k.texMatrix[i]) {
                w.LineF("MOV vTexCoord%u.xy, %s;", i, source);
            } else {
                w.LineF("DP4 vTexCoord%u.x, %s, uVPTexMod%uRow0;", i, source, i);
                w.LineF("DP4 vTexCoord%u.y, %s, uVPTexMod%uRow1;", i, source, i);
            }
            continue;
        }
        // Sphere map: reflects the unit eye vector about the normal, adds 1 to z, and scales x and
        // y by half the reciprocal length of that sum before adding 0.5. A reflection of (0, 0, 1)
        // lands at 0.5, 0.5; (1, 0, 0) gives about 0.854 for x.
        if (k.texGen[i] == 1) {
            w.Line("DP3 rTmp4.w, rEyePos, rEyePos;");
            w.Line("RSQ rTmp4.w, rTmp4.w;");
            w.Line("MUL rTmp2.xyz, rEyePos, rTmp4.w;");
            w.Line("DP3 rTmp4.w, rTmp3, rTmp2;");
            w.Line("MUL rTmp4.w, rTmp4.w, uVPConstant0.y;");
            w.Line("MUL rTmp4.xyz, rTmp3, rTmp4.w;");
            w.Line("SUB rTmp2.xyz, rTmp2, rTmp4;");
            w.Line("ADD rTmp4.xyz, rTmp2, uVPConstant0.wwz;");
            w.Line("DP3 rTmp4.w, rTmp4, rTmp4;");
            w.Line("RSQ rTmp4.w, rTmp4.w;");
            // The reciprocal of 2 supplies the 0.5 used both as scale and as offset.
            w.Line("RCP rTmp4.z, uVPConstant0.y;");
            w.Line("MUL rTmp4.w, rTmp4.w, rTmp4.z;");
            w.Line("MUL rTmp4.xy, rTmp2, rTmp4.w;");
            w.Line("ADD rTmp4.xy, rTmp4, rTmp4.z;");
            w.Line("MOV rTmp4.z, uVPConstant0.w;");
            w.Line("MOV rTmp4.w, uVPConstant0.z;");
        } else if (k.texGen[i] == 2) {
            w.LineF("DP4 rTmp4.x, rObjPos, uVPTexGen%uRow0;", i);
            w.LineF("DP4 rTmp4.y, rObjPos, uVPTexGen%uRow1;", i);
            w.Line("MOV rTmp4.z, uVPConstant0.w;");
            w.Line("MOV rTmp4.w, uVPConstant0.z;");
        } else {
            for (u32 r = 0; r < 4; ++r) {
                w.LineF("DP4 rTmp4.%s, rEyePos, uVPTexGen%uRow%u;", kComponents[r], i, r);
            }
        }
        // Writes four components first, then the matrix replaces x and y. Both rows read rTmp4, so
        // the second does not see the first one's result.
        w.LineF("MOV vTexCoord%u, rTmp4;", i);
        if (k.texMatrix[i]) {
            w.LineF("DP4 vTexCoord%u.x, rTmp4, uVPTexMod%uRow0;", i, i);
            w.LineF("DP4 vTexCoord%u.y, rTmp4, uVPTexMod%uRow1;", i, i);
        }
    }
}

}  // namespace

// [SECTION] Generator

const char* GFXDevice::GenerateGenericVertexProgram(u64 key, u16* skinMatrixCountOut, u32 options) {
    // Cleared up front, so a failed allocation or failed write reports no palette.
    if (skinMatrixCountOut != nullptr) {
        *skinMatrixCountOut = 0;
    }
    // The buffer is allocated on first use and kept, so each later call writes over the previous
    // program text. If allocation fails the caller gets an empty string.
    if (ProgramText == nullptr) {
        ProgramText = static_cast<char*>(MEM_ALLOC(program_names::kTextSize, kMemoryTagShaders));
        if (ProgramText == nullptr) {
            return "";
        }
    }
    // Keeps a negative capability from turning into a huge unsigned count; VertexKey narrows the
    // result further to four layers.
    i32 units = Caps.MaxTextureUnits < 0 ? 0 : Caps.MaxTextureUnits;
    units = units > 8 ? 8 : units;
    const VertexKey k(key, static_cast<u32>(units), options);
    ProgramTextWriter w(ProgramText, program_names::kTextSize);
    w.Line("!!ARBvp1.0");
    // The stages pass values through shared temporaries, so their order is fixed: declarations
    // first, then position and normal, then fog before colour reuses rTmp1, and coordinates last.
    Attributes(w, k);
    const u32 matrices = Parameters(w, k, Caps.MaxVertexUniformVectors);
    OutputsAndTemporaries(w, k);
    ObjectSpace(w, k);
    Positions(w, k);
    Fog(w, k);
    NormalOutputs(w, k);
    Colour(w, k);
    TextureCoordinates(w, k);
    w.Line("END");
    if (skinMatrixCountOut != nullptr && !w.Failed()) {
        *skinMatrixCountOut = static_cast<u16>(matrices);
    }
    return w.Finish();
}
