#version 150 core

in vec2 position;
in vec2 texcoord;

uniform vec2 scale;
uniform vec2 placement;

out vec2 uv;
out float cellSize; // design pixels, the edge of one glyph cell on the frame

void main()
{
    uv = texcoord;
    // The frame is laid out on DESIGN_HEIGHT pixels from bottom to top, two
    // device units; the fragment shader sizes the dark outline in these.
    cellSize = scale.y * DESIGN_HEIGHT / 2.0;
    gl_Position = vec4(position * scale + placement, 0.0, 1.0);
}
