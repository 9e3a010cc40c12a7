#pragma once

// A started kernel whose graphics device speaks to an OpenGL ES 2 driver
// record on the GL recorder's fake, with static and dynamic buffer
// objects.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "GFXMeshFixture.h"
#include "support/GLRecorder.h"
#include "support/SpecialProgramTexts.h"

// The vertex layout of particle and trail draws: position, RGBA colour, uv.
struct ColoredVertex {
    float position[3];
    u8 color[4];
    float uv[2];
};

class DriverFixture : public mesh_test::MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        mSavedDriver = GFXDeviceGLES2::ActiveDriverId;
        mSavedCurrent = GFXDeviceGLES2::Current;
        GFXDevice* device = Device();
        device->DriverId = 3;
        device->Caps.StaticVertexBuffers = 1;
        device->Caps.DynamicVertexBuffers = 1;
        device->Caps.LinkedPrograms = 1;
        mDriver.Device = device;
        mDriver.ResetState();
        GFXDeviceGLES2::ActiveDriverId = 3;
        GFXDeviceGLES2::Current = &mDriver;
    }
    void TearDown() override {
        Device()->SetBoundVertexBuffer(nullptr);
        Device()->SetBoundIndexBuffer(nullptr);
        Device()->ReleaseRingsAndCaches();
        GFXDeviceGLES2::ActiveDriverId = mSavedDriver;
        GFXDeviceGLES2::Current = mSavedCurrent;
        MeshFixture::TearDown();
    }

    GLRecorder mRecorder{GLRecorder::kFake};
    GFXDeviceGLES2 mDriver;
    i32 mSavedDriver = 0;
    GFXDeviceGLES2* mSavedCurrent = nullptr;
};

// The same with the test texts of the special programs installed; the
// programs made are released after each test.
class ProgramTextsFixture : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
    }
    void TearDown() override {
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        DriverFixture::TearDown();
    }
};
