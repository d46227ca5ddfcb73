#version 330 core
// The picture's texels as they are: their colour is already multiplied by
// their alpha, so they are blended with GL_ONE, GL_ONE_MINUS_SRC_ALPHA.
in vec2 pictureUv;

uniform sampler2D picture;

out vec4 fragColor;

void main()
{
    fragColor = texture(picture, pictureUv);
}
