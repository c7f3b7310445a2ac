#pragma once
// A small overlay for the toolkit's tests: a camera, a root canvas in front of it and
// panels placed in canvas units.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo::test {

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(int width = 1080, int height = 1920)
        : engine_(Options(width, height)), width_(width), height_(height) {}

    static EngineOptions Options(int width, int height) {
        EngineOptions o;
        o.screenWidth = width;
        o.screenHeight = height;
        o.quietLog = true;
        return o;
    }

    // An orthographic camera at the origin: the canvas fills its view exactly.
    Canvas* MakeCanvas(const std::string& name = "UIRoot", bool raycaster = true) {
        if (!camera_) {
            camera_ = GameObject::Create("UICamera")->AddComponent<Camera>();
            camera_->orthographic = true;
            camera_->orthographicSize = 10.0f;
        }
        GameObject* root = GameObject::Create(name);
        root->AddComponent<RectTransform>();
        auto* canvas = root->AddComponent<Canvas>();
        canvas->worldCamera = camera_;
        if (raycaster) root->AddComponent<GraphicRaycaster>();
        return canvas;
    }

    static GameObject* Panel(const std::string& name, GameObject* parent, Vector2 size, Vector2 position,
                             bool image = true) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->sizeDelta = size;
        rect->anchoredPosition = position;
        if (image) go->AddComponent<Image>();
        return go;
    }

    // Where a point of the root canvas (origin at its centre) shows on the screen.
    Vector2 ScreenOf(Vector2 canvasPoint) const {
        const float w = static_cast<float>(width());
        const float h = static_cast<float>(height());
        return Vector2(w * 0.5f, h * 0.5f) + canvasPoint * (w / 1080.0f);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    void SetScreen(int w, int h) {
        width_ = w;
        height_ = h;
        engine_.SetScreenSize(w, h);
    }

    void Frame() { engine_.Frame(20000); }

    Engine engine_;
    Camera* camera_ = nullptr;

private:
    int width_;
    int height_;
};

}  // namespace tumblo::test
