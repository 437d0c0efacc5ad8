/*
 * Supplies the GL calls behind each kind of owning handle: Create generates one name, and Destroy
 * deletes it. GL never hands out 0 as a name, so an id left at 0 by a failed call reads as not
 * made, and the handle skips Destroy for it.
 */
#include "platform/render/gl/GlObjects.h"

#include <epoxy/gl.h>

unsigned GlBufferKind::Create() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}
void GlBufferKind::Destroy(unsigned id) {
    glDeleteBuffers(1, &id);
}

unsigned GlVertexArrayKind::Create() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}
void GlVertexArrayKind::Destroy(unsigned id) {
    glDeleteVertexArrays(1, &id);
}

unsigned GlTextureKind::Create() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}
void GlTextureKind::Destroy(unsigned id) {
    glDeleteTextures(1, &id);
}

unsigned GlFramebufferKind::Create() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
}
void GlFramebufferKind::Destroy(unsigned id) {
    glDeleteFramebuffers(1, &id);
}

unsigned GlRenderbufferKind::Create() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return id;
}
void GlRenderbufferKind::Destroy(unsigned id) {
    glDeleteRenderbuffers(1, &id);
}
