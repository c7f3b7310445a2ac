/* The least an SDL2 + OpenGL ES 3 program does to show a first frame on the offscreen
   surface the game uses: open it, clear, read the frame back, finish, swap. The startup
   benchmark measures tumblo3d --offscreen against it. */
#include <SDL2/SDL.h>
#include <GLES3/gl3.h>
#include <stdio.h>
#include <stdlib.h>
int main(void) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_Init(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1080, 1920, SDL_WINDOW_OPENGL);
  SDL_GLContext c = SDL_GL_CreateContext(w);
  glViewport(0,0,1080,1920); glClearColor(0.1f,0.1f,0.2f,1); glClear(GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT);
  unsigned char* px = malloc(1080*1920*4); glReadPixels(0,0,1080,1920,GL_RGBA,GL_UNSIGNED_BYTE,px);
  glFinish(); SDL_GL_SwapWindow(w);
  printf("%d\n", px[0]); fflush(stdout);
  SDL_GL_DeleteContext(c); SDL_DestroyWindow(w); SDL_Quit(); return 0;
}
