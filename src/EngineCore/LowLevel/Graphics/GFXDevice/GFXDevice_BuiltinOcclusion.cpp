// The ambient-occlusion fragment texts (special keys 55, 113, 115, 117 with
// 8, 16, 24, 32 kernel samples), assembled in the device's program text
// buffer: a head that rebuilds the pixel's view position, normal and
// tangent frame and takes the first sample, one block per further sample,
// and a tail that scales, attenuates and writes the occlusion. They read
// the depth from a rectangle texture, so a device without rectangle
// textures has no such program.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// Sample block: the kernel vector turned into the tangent frame, scaled by
// the radius around the view position, projected (uFPCustom3-5, the
// projection's columns), the stored depth there read back and compared
// with the sample's within the range uFPCustom1.y.
void Sample(ProgramTextWriter& w, u32 i) {
    w.LineF("MUL rSample, rTangent, uFPKernel[%u].x;", i);
    w.LineF("MAD rSample, rBitangent, uFPKernel[%u].y, rSample;", i);
    w.LineF("MAD rSample, rNormal, uFPKernel[%u].z, rSample;", i);
    w.Line("MAD rSample, rSample, uFPCustom0.w, rPos;");
    w.Line("DP4 rTmp1.x, rSample, uFPCustom3;");
    w.Line("DP4 rTmp1.y, rSample, uFPCustom4;");
    w.Line("DP4 rTmp1.w, rSample, uFPCustom5;");
    w.Line("RCP rTmp1.w, rTmp1.w;");
    w.Line("MUL rTmp1.xy, rTmp1, rTmp1.w;");
    w.Line("MAD rTmp1.xy, rTmp1, uFPCustom1.z, uFPCustom1.z;");
    w.Line("MUL rTmp1.xy, rTmp1, uFPCustom0;");
    w.Line("TEX rTmp0, rTmp1, texture[0], RECT;");
    w.Line("DP4 rTmp0.x, rTmp0, uFPCustom7;");
    w.Line("MUL rTmp0.x, rTmp0.x, uFPCustom1.x;");
    w.Line("SUB rTmp0.y, rSample.z, rTmp0.x;");
    w.Line("SGE rTmp0.z, rTmp0.y, uFPCustom2.y;");
    w.Line("MUL rTmp0.y, rTmp0.y, uFPCustom1.y;");
    w.Line("ABS rTmp0.y, rTmp0.y;");
    w.Line("SLT rTmp0.w, rTmp0.y, uFPCustom2.x;");
    w.Line("MUL rTmp0.z, rTmp0.z, rTmp0.w;");
    w.Line("ADD rOcclusion.x, rOcclusion.x, rTmp0.z;");
}

}  // namespace

const char* GFXDevice::BuildOcclusionProgramText(u32 count) {
    const bool available = RectangleTextures != 0 && OcclusionProgramLimits[0] > 127 &&
                           OcclusionProgramLimits[1] >= count + 3 && ShaderLevel > 13;
    if (!available || count == 0) {
        return "";
    }
    if (ProgramText == nullptr) {
        ProgramText = static_cast<char*>(MEM_ALLOC(program_names::kTextSize, kMemoryTagShaders));
        if (ProgramText == nullptr) {
            return "";
        }
    }
    ProgramTextWriter w(ProgramText, program_names::kTextSize);
    w.Line("!!ARBfp1.0");
    for (u32 i = 0; i < 9; ++i) {
        w.LineF("PARAM  uFPCustom%u = program.local[%u];", i, i);
    }
    w.Line("PARAM  uFPKernel[] = { program.local[9..40] };");
    w.Line("PARAM  uFPConstant1 = { 2.0, 0.5, 0.01, 1.0 };");
    for (const char* name :
         {"rPos", "rNormal", "rNoise", "rTangent", "rBitangent", "rSample", "rOcclusion", "rTmp0", "rTmp1"}) {
        w.LineF("TEMP %s;", name);
    }
    // View position: the pixel's ray (texcoord 1) times its unpacked depth.
    w.Line("TEX rTmp0, fragment.texcoord[0], texture[0], RECT;");
    w.Line("DP4 rTmp0.x, rTmp0, uFPCustom7;");
    w.Line("MUL rTmp0.x, rTmp0.x, uFPCustom1.x;");
    w.Line("MUL rPos, fragment.texcoord[1], rTmp0.x;");
    w.Line("MOV rPos.w, uFPConstant1.w;");
    // Normal, noise and the tangent frame about the normal.
    w.Line("TEX rNormal, fragment.texcoord[2], texture[1], 2D;");
    w.Line("MAD rNormal, rNormal, uFPConstant1.x, -uFPConstant1.w;");
    w.Line("NRM rNormal.xyz, rNormal;");
    w.Line("MOV rNormal.w, uFPCustom2.w;");
    w.Line("TEX rNoise, fragment.texcoord[3], texture[2], 2D;");
    w.Line("MAD rNoise, rNoise, uFPConstant1.x, -uFPConstant1.w;");
    w.Line("DP3 rTmp0.x, rNoise, rNormal;");
    w.Line("MUL rTmp1, rNormal, rTmp0.x;");
    w.Line("SUB rTangent, rNoise, rTmp1;");
    w.Line("NRM rTangent.xyz, rTangent;");
    w.Line("MOV rTangent.w, uFPCustom2.w;");
    w.Line("XPD rBitangent, rNormal, rTangent;");
    w.Line("MOV rOcclusion, uFPCustom2.w;");
    Sample(w, 0);
    for (u32 i = 1; i < count; ++i) {
        Sample(w, i);
    }
    // Scaled by intensity / count, attenuated with the distance (uFPCustom6)
    // and written as lerp(1, colour, occlusion).
    w.Line("MUL_SAT rOcclusion.x, rOcclusion.x, uFPCustom1.w;");
    w.Line("MAD_SAT rTmp0.x, rPos.z, uFPCustom6.y, -uFPCustom6.x;");
    w.Line("SUB rTmp0.x, uFPConstant1.w, rTmp0.x;");
    w.Line("MUL rOcclusion.x, rOcclusion.x, rTmp0.x;");
    w.Line("LRP rTmp1, rOcclusion.x, uFPCustom8, uFPConstant1.w;");
    w.Line("MOV rTmp1.w, uFPConstant1.w;");
    w.Line("MOV result.color, rTmp1;");
    w.Line("END");
    return w.Finish();
}
