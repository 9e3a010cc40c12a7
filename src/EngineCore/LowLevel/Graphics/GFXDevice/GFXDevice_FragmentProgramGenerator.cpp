// GFXDevice's generic fragment program generator: low-level fragment
// program text for one generic fragment key, written into the device's
// text buffer.
//
//  [SECTION] Key fields
//  [SECTION] Declarations
//  [SECTION] Textures
//  [SECTION] Normal and lighting
//  [SECTION] Alpha, fog and outputs
//  [SECTION] Generator

#include <cstdio>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// [SECTION] Key fields

// The vertex program passes four coordinate sets; a map on a unit above
// them (lightmap, base, second and normal map before it) reads the base
// coordinates.
constexpr u32 kCoordinateSets = 4;

// One generic fragment key, decoded once and then read by each stage below. Bits 0 to 5 hold the
// combine code, bits 6 to 31 are single switches read through B(), and the light counts sit above
// bit 32. Each stage tests the same fields, so a temporary declared under one condition is used
// under that condition or a narrower one.
struct FragmentKey {
    u32 code;
    u32 directional, point, ambient, squaredPoint, squaredAmbient;
    bool bits[32];
    bool dsc, nrm, programFog, alphaTest;
    u32 baseUnit, secondUnit, normalUnit, specularUnit;
    bool fresnel, needNormal, tangentFrame, baseThroughUV;
    char baseCoords[32];

    bool B(u32 bit) const { return bits[bit]; }

    // Derives the texture units in order: lightmap when bit 21 is set, base, second map when the
    // code is 2 or more, normal map when bit 15 is set, then specular. With bit 21, code 2 and bit
    // 15, the base is unit 1, the second map 2, the normal map 3 and specular 4.
    FragmentKey(u64 key, u32 options) {
        for (u32 i = 0; i < 32; ++i) {
            bits[i] = ((key >> i) & 1) != 0;
        }
        code = static_cast<u32>(key & 63);
        // A code above 10 falls back to 0, which Combine turns into a constant 1 in all four
        // channels.
        code = code > 10 ? 0 : code;
        directional = static_cast<u32>((key >> 32) & 7);
        point = static_cast<u32>((key >> 35) & 15);
        ambient = static_cast<u32>((key >> 39) & 15);
        squaredPoint = static_cast<u32>((key >> 43) & 15);
        squaredAmbient = static_cast<u32>((key >> 47) & 15);
        dsc = (options & 1) != 0;
        nrm = (options & 2) != 0;
        programFog = (options & 0x20) != 0;
        alphaTest = (options & 0x40) != 0 && B(30);
        baseUnit = B(21) ? 1 : 0;
        secondUnit = baseUnit + 1;
        // The base unit stays reserved even for code 0, which samples nothing, so the units above
        // it don't move.
        u32 next = baseUnit + (code >= 2 ? 2 : 1);
        normalUnit = B(15) ? next++ : next;
        specularUnit = next;
        fresnel = B(24) || B(25) || B(26) || B(27);
        // Code 10 needs the frame for its eye vector even when there is no normal map.
        tangentFrame = B(15) || code == 10;
        // Ambient lights are left out on purpose: they add colour by distance alone and never read
        // the normal.
        needNormal = directional + point > 0 || fresnel || code == 10 || B(11) || B(13);
        baseThroughUV = B(21);
        if (baseThroughUV) {
            std::snprintf(baseCoords, sizeof(baseCoords), "rBaseUV");
        } else {
            std::snprintf(baseCoords, sizeof(baseCoords), "fragment.texcoord[%u]", baseUnit);
        }
    }
};

// Normalises src into a vec3 temporary.
void Normalize(ProgramTextWriter& w, const FragmentKey& k, const char* destination, const char* source) {
    // Both forms allow source and destination to be the same register. The longer form overwrites
    // rTmp0.w, so nothing may be kept there across a call.
    if (k.nrm) {
        w.LineF("NRM %s, %s.xyz;", destination, source);
        return;
    }
    w.LineF("DP3 rTmp0.w, %s, %s;", source, source);
    w.Line("RSQ rTmp0.w, rTmp0.w;");
    w.LineF("MUL %s, %s, rTmp0.w;", destination, source);
}

// [SECTION] Declarations

void Header(ProgramTextWriter& w, const FragmentKey& k) {
    // Declares what the later stages read. The program.local slots are fixed: 0 alpha, 1 effect, 2
    // fog, 3 specular, 4 Fresnel, and lights from 5 up. The code that uploads the parameters must
    // use the same numbers.
    w.Line("!!ARBfp1.0");
    w.Line("OPTION ARB_precision_hint_fastest;");
    if (k.B(11)) {
        w.Line("OPTION ARB_draw_buffers;");
    }
    // The fog option is asked for only when ScaleAndFog does not blend the fog itself; with both,
    // fog would be applied twice.
    if (k.B(9) && !k.programFog) {
        w.Line("OPTION ARB_fog_exp;");
    }
    // The vector (0, 0, 1) serves as the view axis in the Fresnel term and as the flat normal that
    // bit 29 fades towards.
    if (k.fresnel || k.B(29)) {
        w.Line("PARAM  uFPConstant0 = { 0.0, 0.0, 1.0, 0.0 };");
    }
    // The four parts are used one at a time: x doubles or expands, y halves or takes a square root
    // as an exponent, z is the 0.01 threshold and alpha floor, w is one.
    w.Line("PARAM  uFPConstant1 = { 2.0, 0.5, 0.01, 1.0 };");
    w.Line("PARAM  uFPAlphaParams  = program.local[0];");
    w.Line("PARAM  uFPEffectParams = program.local[1];");
    if (k.B(9)) {
        w.Line("ATTRIB vFogCoord = fragment.fogcoord;");
        w.Line("PARAM uFPFogParams = program.local[2];");
    }
    w.Line("TEMP rOut0;");
    w.Line("TEMP rTmp0;");
    w.Line("ATTRIB vColor = fragment.color;");
    if (k.B(12) || k.code == 10 || k.point + k.ambient > 0) {
        w.Line("ATTRIB vEyePos = fragment.texcoord[7];");
    }
    w.Line("TEMP rTmp1;");
    w.Line("TEMP rTmp2;");
    w.Line("TEMP rTmp3;");
    if (k.B(17) || k.B(14)) {
        w.Line("PARAM uFPSpecular = program.local[3];");
    }
    if (k.fresnel) {
        w.Line("PARAM uFPFresnel = program.local[4];");
        w.Line("TEMP rFresnel;");
    }
    // The light number runs on across the kinds, so each name is unique. Lighting walks
    // directional, point and ambient lights in the same order and must stay in step with this.
    u32 light = 0;
    for (u32 i = 0; i < k.directional; ++i, ++light) {
        // A directional light takes three slots, even when bit 17 is clear and the middle one goes
        // undeclared. Point and ambient lights take two each. With two directional lights and one
        // point light, the directional ones fill slots 5 to 10 and the point light 11 and 12.
        w.LineF("PARAM uFPLight%uDir = program.local[%u];", light, 5 + 3 * i);
        if (k.B(17)) {
            w.LineF("PARAM uFPLight%uHalf = program.local[%u];", light, 6 + 3 * i);
        }
        w.LineF("PARAM uFPLight%uColor = program.local[%u];", light, 7 + 3 * i);
    }
    for (u32 j = 0; j < k.point + k.ambient; ++j, ++light) {
        w.LineF("PARAM uFPLight%uPos = program.local[%u];", light, 5 + 3 * k.directional + 2 * j);
        w.LineF("PARAM uFPLight%uColor = program.local[%u];", light, 6 + 3 * k.directional + 2 * j);
    }
}

// [SECTION] Textures

// A sample of a unit; TXP when projective, RECT for a rectangle base.
void Sample(ProgramTextWriter& w, const char* destination, const char* coords, u32 unit, bool projective,
            bool rect) {
    w.LineF("%s %s, %s, texture[%u], %s;", projective ? "TXP" : "TEX", destination, coords, unit,
            rect ? "RECT" : "2D");
}

// Leaves the combined colour and alpha in rOut0. Codes 5 and 10 first sample the base map as an
// offset source and then read the second map at shifted coordinates. Codes 7 and 9 park the second
// map in a temporary of its own for a later stage.
void Combine(ProgramTextWriter& w, const FragmentKey& k) {
    char second[32];
    std::snprintf(second, sizeof(second), "fragment.texcoord[%u]", k.secondUnit);
    const bool projectiveBase = k.B(20);
    const bool projectiveSecond = k.B(31);
    const bool rect = k.B(7);
    switch (k.code) {
        case 0:
            w.Line("MOV rOut0, uFPConstant1.w;");
            return;
        case 1:
            Sample(w, "rOut0", k.baseCoords, k.baseUnit, projectiveBase, rect);
            return;
        case 5:
        case 10:
            Sample(w, "rTmp0", k.baseCoords, k.baseUnit, projectiveBase, rect);
            if (k.code == 5) {
                // The swizzle gives red minus green in x, its negative in y, and zero in z and w.
                // A sample of 0.75 and 0.25 yields 0.5 and -0.5, scaled by the effect parameters.
                // Since w gets no offset, a projective second map still divides by its own w.
                w.Line("SUB rTmp2, rTmp0, rTmp0.yxzw;");
                w.LineF("MAD rBaseUV, rTmp2, uFPEffectParams.xyzz, %s;", second);
            } else {
                // Turns the eye vector into the tangent frame, so the generator has to emit
                // rTangent, rBitangent and rNormal before it calls Combine.
                w.Line("DP3 rTmp2.x, rTangent, vEyePos;");
                w.Line("DP3 rTmp2.y, rBitangent, vEyePos;");
                w.Line("DP3 rTmp2.z, rNormal, vEyePos;");
                w.Line("MOV rTmp2.x, -rTmp2.x;");
                if (k.nrm) {
                    w.Line("NRM rTmp2.xyz, rTmp2.xyz;");
                } else {
                    // Only rTmp0.w is used as scratch, because rTmp0.x still holds the height
                    // sample that the shift below needs.
                    w.Line("DP3 rTmp0.w, rTmp2, rTmp2;");
                    w.Line("RSQ rTmp0.w, rTmp0.w;");
                    w.Line("MUL rTmp2.xyz, rTmp2, rTmp0.w;");
                }
                w.Line("MOV rTmp2.w, uFPConstant1.w;");
                // Scale and bias for the height. A sample of 0.5 with scale 0.04 and bias -0.02
                // gives 0, so that texel is not shifted at all.
                w.Line("MAD rTmp0.x, rTmp0.x, uFPEffectParams.x, uFPEffectParams.y;");
                w.LineF("MAD rBaseUV, rTmp2, rTmp0.x, %s;", second);
            }
            Sample(w, "rOut0", "rBaseUV", k.secondUnit, projectiveSecond, false);
            return;
        default:
            break;
    }
    Sample(w, "rOut0", k.baseCoords, k.baseUnit, projectiveBase, rect);
    switch (k.code) {
        case 2:
            Sample(w, "rTmp1", second, k.secondUnit, projectiveSecond, false);
            // Base alpha (bit 23) and the effect amount (bit 28) each pull the second map towards
            // white. At weight 0 the factor is 1 and the product below leaves the base colour as
            // it was.
            if (k.B(23)) {
                w.Line("LRP rTmp1.xyz, rOut0.w, rTmp1, uFPConstant1.w;");
            }
            if (k.B(28)) {
                w.Line("LRP rTmp1.xyz, uFPEffectParams.x, rTmp1, uFPConstant1.w;");
            }
            w.Line("MUL rOut0.xyz, rOut0, rTmp1;");
            break;
        case 3:
            Sample(w, "rTmp1", second, k.secondUnit, projectiveSecond, false);
            // Here the weights fade the second map towards the base colour instead of white,
            // because the final step is a blend and not a product.
            if (k.B(23)) {
                w.Line("LRP rTmp1.xyz, rOut0.w, rTmp1, rOut0;");
            }
            if (k.B(28)) {
                w.Line("LRP rTmp1.xyz, uFPEffectParams.x, rTmp1, rOut0;");
            }
            // Vertex alpha chooses the layer: 1 shows the base map, 0 the second map.
            w.Line("LRP rOut0.xyz, vColor.w, rOut0, rTmp1;");
            break;
        case 4:
            Sample(w, "rTmp1", second, k.secondUnit, projectiveSecond, false);
            // The weights scale the second map's own alpha, which is then its coverage over the
            // base colour. The base alpha in rOut0.w is not changed.
            if (k.B(23)) {
                w.Line("MUL rTmp1.w, rTmp1.w, rOut0.w;");
            }
            if (k.B(28)) {
                w.Line("MUL rTmp1.w, rTmp1.w, uFPEffectParams.x;");
            }
            w.Line("LRP rOut0.xyz, rTmp1.w, rTmp1, rOut0;");
            break;
        case 6:
            Sample(w, "rTmp1", second, k.secondUnit, projectiveSecond, false);
            // The added map is weighted by base alpha, by the effect amount, or by their product
            // when both bits are set.
            if (k.B(23)) {
                w.Line(k.B(28) ? "MUL rTmp2.w, rOut0.w, uFPEffectParams.x;" : "MOV rTmp2.w, rOut0.w;");
                w.Line("MAD rOut0.xyz, rTmp1, rTmp2.w, rOut0;");
            } else if (k.B(28)) {
                w.Line("MAD rOut0.xyz, rTmp1, uFPEffectParams.x, rOut0;");
            } else {
                w.Line("ADD rOut0.xyz, rOut0, rTmp1;");
            }
            break;
        case 7:
            // Only sampled here. The generator adds it after lighting, so the lights do not darken
            // it.
            w.Line("TEMP rBurstMap;");
            Sample(w, "rBurstMap", second, k.secondUnit, projectiveSecond, false);
            break;
        case 8:
            Sample(w, "rTmp1", second, k.secondUnit, projectiveSecond, false);
            // This code touches alpha only. The weights pull the factor towards 1, so a weight of
            // 0 keeps the base alpha.
            if (k.B(23)) {
                w.Line("LRP rTmp1.w, rOut0.w, rTmp1.w, uFPConstant1.w;");
            }
            if (k.B(28)) {
                w.Line("LRP rTmp1.w, uFPEffectParams.x, rTmp1.w, uFPConstant1.w;");
            }
            w.Line("MUL rOut0.w, rOut0.w, rTmp1.w;");
            break;
        case 9:
            // The overlay colour waits in its temporary until ScaleAndFog blends it in after the
            // doubling.
            w.Line("TEMP rOverlayMap;");
            Sample(w, "rOverlayMap", second, k.secondUnit, projectiveSecond, false);
            w.Line("MUL rOut0.w, rOut0.w, rOverlayMap.w;");
            break;
        default:
            break;
    }
}

// [SECTION] Normal and lighting

void EyeNormal(ProgramTextWriter& w, const FragmentKey& k) {
    w.Line("TEMP rEyeSpaceNormal;");
    // A normal map is sampled only if a directional or point light will use it; otherwise the
    // interpolated normal is enough.
    if (k.B(15) && k.directional + k.point > 0) {
        char coords[32];
        // The normal map has no coordinate set of its own once its unit reaches 4, so it then
        // shares the base coordinates, as it does when bit 18 asks for that.
        if (k.B(18) || k.normalUnit >= kCoordinateSets) {
            std::snprintf(coords, sizeof(coords), "%s", k.baseCoords);
        } else {
            std::snprintf(coords, sizeof(coords), "fragment.texcoord[%u]", k.normalUnit);
        }
        const char* map = k.B(22) ? "rNormalMapHD" : "rNormalMap";
        w.LineF("TEMP %s;", map);
        Sample(w, map, coords, k.normalUnit, false, false);
        if (k.B(22)) {
            // Two channels hold the normal: x comes from w and y from y, both expanded from 0..1
            // to -1..1. The length of one then gives z. Stored values 0.8 and 0.5 become 0.6 and
            // 0, so z is the square root of 0.64, or 0.8.
            w.Line("MAD rNormalMapHD.xy, rNormalMapHD.wy, uFPConstant1.x, -uFPConstant1.w;");
            w.Line("MUL rTmp2.xy, rNormalMapHD, rNormalMapHD;");
            w.Line("ADD rTmp2.x, rTmp2.x, rTmp2.y;");
            // Saturating keeps the base of the POW from going negative when filtering makes x and
            // y longer than one.
            w.Line("SUB_SAT rTmp2.x, uFPConstant1.w, rTmp2.x;");
            w.Line("POW rNormalMapHD.z, rTmp2.x, uFPConstant1.y;");
        } else {
            w.Line("MAD rNormalMap, rNormalMap, uFPConstant1.x, -uFPConstant1.w;");
        }
        if (k.B(29)) {
            // uFPEffectParams.w is the strength of the bumps: 1 keeps the map, 0 gives the flat
            // normal (0, 0, 1).
            w.LineF("LRP %s.xyz, uFPEffectParams.w, %s, uFPConstant0;", map, map);
        }
        // Weights the three frame vectors by the map's z, y and x, which carries the mapped normal
        // out of tangent space.
        w.LineF("MUL rEyeSpaceNormal, rNormal, %s.z;", map);
        w.LineF("MAD rEyeSpaceNormal, rBitangent, %s.y, rEyeSpaceNormal;", map);
        w.LineF("MAD rEyeSpaceNormal, rTangent, %s.x, rEyeSpaceNormal;", map);
    } else {
        // With a tangent frame the generator has already declared vNormal, and a second
        // declaration of the same name would make the program invalid.
        if (!k.tangentFrame) {
            w.Line("ATTRIB vNormal = fragment.texcoord[4];");
        }
        w.Line("MOV rEyeSpaceNormal, vNormal;");
    }
    // Interpolation and the weighted sum above both change the length, and the lighting dot
    // products need a unit vector.
    Normalize(w, k, "rEyeSpaceNormal", "rEyeSpaceNormal");
}

// The falloff of point or ambient light into rTmp2.z, with the light
// direction in rTmp3.xyz.
void Falloff(ProgramTextWriter& w, u32 light, bool squared) {
    // Distance over range, t, is built in rTmp2.z: the squared length goes through RSQ to scale
    // the direction, then RCP turns it back into the distance, which the light's w multiplies.
    w.LineF("SUB rTmp3, uFPLight%uPos, vEyePos;", light);
    w.Line("DP3 rTmp3.w, rTmp3, rTmp3;");
    w.Line("RSQ rTmp3.w, rTmp3.w;");
    w.Line("MUL rTmp3.xyz, rTmp3, rTmp3.w;");
    w.Line("RCP rTmp3.w, rTmp3.w;");
    w.LineF("MUL rTmp2.z, rTmp3.w, uFPLight%uPos.w;", light);
    // The squared curve is (1 - t) squared, the other one 1 - t squared; at t = 0.5 they give 0.25
    // and 0.75. The lower bound has to come before the squaring, since t = 3 would otherwise give
    // -2 and then 4, lighting points far out of range.
    if (squared) {
        w.Line("SUB rTmp2.z, uFPConstant1.w, rTmp2.z;");
        w.Line("MAX rTmp2.z, rTmp2.z, uFPAlphaParams.z;");
        w.Line("MUL rTmp2.z, rTmp2.z, rTmp2.z;");
    } else {
        w.Line("MOV_SAT rTmp2.z, rTmp2.z;");
        w.Line("MUL rTmp2.z, rTmp2.z, rTmp2.z;");
        w.Line("SUB rTmp2.z, uFPConstant1.w, rTmp2.z;");
    }
}

// Adds d (rTmp2.x) times the colour and h (rTmp2.y) times the specular.
void AddLight(ProgramTextWriter& w, const FragmentKey& k, u32 light) {
    // Hard-edged lighting: both terms become 0 or 1, switching at 0.01.
    if (k.B(16)) {
        w.Line("SGE rTmp2.x, rTmp2.x, uFPConstant1.z;");
        if (k.B(17)) {
            w.Line("SGE rTmp2.y, rTmp2.y, uFPConstant1.z;");
        }
    }
    w.LineF("MAD%s rLight.xyz, uFPLight%uColor, rTmp2.x, rLight;", k.B(14) ? "_SAT" : "", light);
    if (k.B(17)) {
        // rSpecularMap already carries uFPSpecular, multiplied in by Lighting, so exactly one of
        // the two is used here.
        w.LineF("MAD rLight.xyz, %s, rTmp2.y, rLight;", k.B(14) ? "rSpecularMap" : "uFPSpecular");
    }
}

// Multiplies rOut0 by the gathered light. Without lights only the vertex colour and the lightmap
// count, and the function returns early with no rLight declared.
void Lighting(ProgramTextWriter& w, const FragmentKey& k) {
    if (k.directional + k.point + k.ambient == 0) {
        if (k.B(8)) {
            if (k.B(21)) {
                // The two light sources are summed and clamped before they modulate the base;
                // multiplying by each in turn would darken the result.
                w.Line("ADD_SAT rTmp2.xyz, vColor, rLightMap;");
                w.Line("MUL rOut0.xyz, rOut0, rTmp2;");
            } else {
                w.Line("MUL rOut0.xyz, rOut0, vColor;");
            }
        } else if (k.B(21)) {
            w.Line("MUL rOut0.xyz, rOut0, rLightMap;");
        }
        return;
    }
    w.Line("TEMP rLight;");
    w.Line(k.B(8) ? "MOV rLight, vColor;" : "MOV rLight, uFPAlphaParams.z;");
    if (k.B(14)) {
        char coords[32];
        if (k.B(19) || k.specularUnit >= kCoordinateSets) {
            std::snprintf(coords, sizeof(coords), "%s", k.baseCoords);
        } else {
            std::snprintf(coords, sizeof(coords), "fragment.texcoord[%u]", k.specularUnit);
        }
        w.Line("TEMP rSpecularMap;");
        Sample(w, "rSpecularMap", coords, k.specularUnit, false, false);
        w.Line("MUL rSpecularMap, rSpecularMap, uFPSpecular;");
    }
    u32 light = 0;
    for (u32 i = 0; i < k.directional; ++i, ++light) {
        w.LineF("DP3_SAT rTmp2.x, rEyeSpaceNormal, uFPLight%uDir;", light);
        if (k.B(17)) {
            w.LineF("DP3_SAT rTmp2.y, rEyeSpaceNormal, uFPLight%uHalf;", light);
            w.Line("POW rTmp2.y, rTmp2.y, uFPSpecular.w;");
        }
        AddLight(w, k, light);
    }
    for (u32 j = 0; j < k.point; ++j, ++light) {
        // Must come first for each light, because it supplies the direction in rTmp3 and the
        // falloff in rTmp2.z. The first squaredPoint lights use the squared curve, so the caller
        // has to sort those to the front.
        Falloff(w, light, j < k.squaredPoint);
        w.Line("DP3_SAT rTmp2.x, rEyeSpaceNormal, rTmp3;");
        w.Line("MUL rTmp2.x, rTmp2.x, rTmp2.z;");
        if (k.B(17)) {
            // The eye position points away from the viewer, so subtracting it adds the direction
            // to the viewer to the light direction. Both temporaries are declared by the generator
            // under the matching condition.
            w.Line("SUB rHalf, rTmp3, rNormalizedEyePos;");
            Normalize(w, k, "rHalf", "rHalf");
            w.Line("DP3_SAT rTmp2.y, rEyeSpaceNormal, rHalf;");
            w.Line("POW rTmp2.y, rTmp2.y, uFPSpecular.w;");
        }
        AddLight(w, k, light);
    }
    // Ambient lights have no normal term; the falloff alone scales their colour.
    for (u32 j = 0; j < k.ambient; ++j, ++light) {
        Falloff(w, light, j < k.squaredAmbient);
        if (k.B(16)) {
            w.Line("SGE rTmp2.z, rTmp2.z, uFPConstant1.z;");
        }
        w.LineF("MAD rLight.xyz, uFPLight%uColor, rTmp2.z, rLight;", light);
    }
    if (k.B(21)) {
        w.Line("ADD rLight.xyz, rLight, rLightMap;");
    }
    // Caps the sum at one, so overlapping lights cannot push the base colour above its own value
    // before the later doubling.
    w.Line("MIN rLight.xyz, rLight, uFPConstant1.w;");
    w.Line("MUL_SAT rOut0.xyz, rOut0, rLight;");
}

// [SECTION] Alpha, fog and outputs

void Alpha(ProgramTextWriter& w, const FragmentKey& k) {
    // With bit 23 the base alpha has served as a weight for the second map, so it is replaced here
    // and not used as opacity.
    if (k.B(10) || k.B(23)) {
        w.Line("MOV rOut0.w, uFPAlphaParams.w;");
    } else {
        w.Line("MUL rOut0.w, rOut0.w, uFPAlphaParams.w;");
    }
    // Bit 26 fades alpha to 0.01 where the surface turns from the viewer, bit 24 where it faces
    // the viewer; bit 26 wins if both are set. With a Fresnel term of 0.25 and alpha 0.8 they give
    // 0.6025 and 0.2075.
    if (k.B(26)) {
        w.Line("LRP rOut0.w, rFresnel.x, uFPConstant1.z, rOut0.w;");
    } else if (k.B(24)) {
        w.Line("LRP rOut0.w, rFresnel.x, rOut0.w, uFPConstant1.z;");
    }
    if (k.B(6)) {
        w.Line("MUL rOut0.w, rOut0.w, vColor.w;");
    }
    // Tested last, when all alpha factors are in. KIL drops the fragment on a negative value, so
    // an alpha equal to the reference passes.
    if (k.alphaTest) {
        if (k.dsc) {
            w.Line("DSC rOut0.w, uFPAlphaParams.x;");
        } else {
            w.Line("TEMP rTmpAT;");
            w.Line("SUB rTmpAT.x, rOut0.w, uFPAlphaParams.x;");
            w.Line("KIL rTmpAT.x;");
        }
    }
}

// Doubles the colour, which makes 0.5 the neutral level for what came before. The result is
// clamped first when an overlay or fog is to be blended over it, so that an overbright colour does
// not outweigh the blend.
void ScaleAndFog(ProgramTextWriter& w, const FragmentKey& k) {
    if (k.code == 9) {
        w.Line("MUL_SAT rOut0.xyz, rOut0, uFPConstant1.x;");
        // Weighted by the final alpha, which is why this has to follow Alpha.
        w.Line("LRP rOut0.xyz, rOut0.w, rOut0, rOverlayMap;");
    } else if (k.B(9)) {
        w.Line("MUL_SAT rOut0.xyz, rOut0, uFPConstant1.x;");
    } else {
        w.Line("MUL rOut0.xyz, rOut0, uFPConstant1.x;");
    }
    if (k.B(9) && k.programFog) {
        // The weight of the scene colour is 2 to the power of minus coordinate times density. A
        // product of 1 leaves half the colour and half fog; 0 leaves no fog.
        w.Line("MUL rTmp2.x, vFogCoord.x, -uFPFogParams.w;");
        w.Line("EX2 rTmp2.x, rTmp2.x;");
        w.Line("LRP rOut0.xyz, rTmp2.x, rOut0, uFPFogParams;");
    }
}

void Outputs(ProgramTextWriter& w, const FragmentKey& k) {
    // Bit 13 wins over bits 11 and 12. The normal is packed from -1..1 to 0..1, so a zero
    // component is written as 0.5.
    if (k.B(13)) {
        w.Line("MAD result.color.xyz, rEyeSpaceNormal, uFPConstant1.y, uFPConstant1.y;");
        w.Line("MOV result.color.w, uFPConstant1.w;");
        return;
    }
    // Colour goes to the first target and the packed normal to the second; Header asks for draw
    // buffers under the same bit.
    if (k.B(11)) {
        w.Line("MOV result.color[0], rOut0;");
        w.Line("MAD rTmp2.xyz, rEyeSpaceNormal, uFPConstant1.y, uFPConstant1.y;");
        w.Line("MOV rTmp2.w, uFPConstant1.w;");
        w.Line("MOV result.color[1], rTmp2;");
        return;
    }
    if (k.B(12)) {
        w.Line("PARAM uFPConstant2 = { 1.0, 255.0, 65025.0, 16581375.0 };");
        w.Line("PARAM uFPConstant3 = { 0.003921568627451, 0.003921568627451, 0.003921568627451, 0.0 };");
        // Spreads depth over four channels in base 255. Each channel takes the fraction of the
        // depth times a power of 255, then sheds the part the next one holds; the last has nothing
        // to shed, hence the 0.0. Weighting the channels by 1, 1/255, 1/65025 and 1/16581375 and
        // adding them restores a value in 0 to just under 1.
        w.Line("MAD rTmp2.x, vEyePos.z, uFPConstant1.y, uFPConstant1.y;");
        w.Line("MUL rTmp2, rTmp2.x, uFPConstant2;");
        w.Line("FRC rTmp2, rTmp2;");
        w.Line("MUL rTmp3, rTmp2.yzww, uFPConstant3;");
        w.Line("SUB rOut0, rTmp2, rTmp3;");
    }
    w.Line("MOV result.color, rOut0;");
}

}  // namespace

// [SECTION] Generator

const char* GFXDevice::GenerateGenericFragmentProgram(u64 key, u32 options) {
    // The buffer is allocated on first use and kept in ProgramText, so each call overwrites the
    // text of the one before. An empty string reports a failed allocation.
    if (ProgramText == nullptr) {
        ProgramText = static_cast<char*>(MEM_ALLOC(program_names::kTextSize, kMemoryTagShaders));
        if (ProgramText == nullptr) {
            return "";
        }
    }
    const FragmentKey k(key, options);
    ProgramTextWriter w(ProgramText, program_names::kTextSize);
    Header(w, k);
    // Only the point light highlights in Lighting read these two, and the test there amounts to
    // the same condition.
    if (k.point > 0 && k.B(17)) {
        w.Line("TEMP rNormalizedEyePos;");
        w.Line("TEMP rHalf;");
        Normalize(w, k, "rNormalizedEyePos", "vEyePos");
    }
    if (k.tangentFrame) {
        w.Line("ATTRIB vNormal    = fragment.texcoord[4];");
        w.Line("ATTRIB vTangent   = fragment.texcoord[6];");
        w.Line("TEMP rNormal;");
        w.Line("TEMP rTangent;");
        w.Line("TEMP rBitangent;");
        Normalize(w, k, "rNormal", "vNormal");
        Normalize(w, k, "rTangent", "vTangent");
        // The cross product fixes the axis, and vTangent.w sets its sign for mirrored texture
        // coordinates.
        w.Line("XPD rBitangent, rTangent, rNormal;");
        w.Line("MUL rBitangent, rBitangent, vTangent.w;");
    }
    if (k.B(21)) {
        w.Line("TEMP rLightMap;");
        w.Line("TEX  rLightMap, fragment.texcoord[0], texture[0], 2D;");
    }
    // Must be declared and filled before Combine, which reads it as the base coordinates with a
    // lightmap and writes it for codes 5 and 10.
    if (k.B(21) || k.code == 5 || k.code == 10) {
        w.Line("TEMP rBaseUV;");
    }
    if (k.B(21)) {
        w.LineF("MOV rBaseUV, fragment.texcoord[%u];", k.baseUnit);
    }
    Combine(w, k);
    if (k.needNormal) {
        EyeNormal(w, k);
    }
    if (k.fresnel) {
        // The term is (1 - z) squared of the unit normal: 0 when it faces along the view axis,
        // 0.25 at z = 0.5, 1 at the edge.
        w.Line("DP3_SAT rFresnel.x, rEyeSpaceNormal, uFPConstant0;");
        w.Line("SUB rFresnel.x, uFPConstant1.w, rFresnel.x;");
        w.Line("MUL rFresnel.x, rFresnel.x, rFresnel.x;");
    }
    Lighting(w, k);
    // Blended after Lighting, so the lights do not scale the Fresnel colour. The y part is the
    // strength for colour; x stays as it is for Alpha.
    if (k.fresnel) {
        w.Line("MUL rFresnel.y, rFresnel.x, uFPFresnel.w;");
        w.Line("LRP rOut0.xyz, rFresnel.y, uFPFresnel, rOut0;");
    }
    // Has to run before Alpha, which may replace the rOut0.w used here as the weight.
    if (k.code == 7) {
        if (k.B(23)) {
            w.Line(k.B(28) ? "MUL rTmp2.w, rOut0.w, uFPEffectParams.x;" : "MOV rTmp2.w, rOut0.w;");
            w.Line("MAD_SAT rOut0.xyz, rBurstMap, rTmp2.w, rOut0;");
        } else if (k.B(28)) {
            w.Line("MAD_SAT rOut0.xyz, rBurstMap, uFPEffectParams.x, rOut0;");
        } else {
            w.Line("ADD_SAT rOut0.xyz, rOut0, rBurstMap;");
        }
    }
    Alpha(w, k);
    ScaleAndFog(w, k);
    Outputs(w, k);
    w.Line("END");
    return w.Finish();
}
