// The explore page's panel: its controls, built from the page's data, and
// what each one changes in the state. The changes go to `actions`:
//   cut()                 the surfaces of the levels of now
//   draw()                the scene, its surfaces as they are
//   drawSection({moved})  the section plane of the state
//   switchField(n)        field n's surfaces
//   commandLine()         the command of the picture, for "Copy command"
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.explorePanel = function explorePanel(page, actions) {
  const { commandNumber } = window.nerovix;
  const { explore, grid, state, levels, field } = page;
  const panel = document.getElementById('controls');
  let controlNumber = 0;
  function element(tag, attributes = {}, children = []) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
      if (name === 'text') node.textContent = value;
      else node.setAttribute(name, value);
    }
    for (const child of children) node.append(child);
    return node;
  }
  function group(legend) {
    const set = element('fieldset', {}, [element('legend', { text: legend })]);
    panel.append(set);
    return set;
  }
  // A labelled control in its own row; returns the control.
  function row(parent, label, control) {
    controlNumber += 1;
    control.id = control.id || `control-${controlNumber}`;
    parent.append(element('div', { class: 'row' }, [element('label', { for: control.id, text: label }), control]));
    return control;
  }

  // A slider and a number field for one value, under one label (the slider
  // is named by it too). The slider runs over `steps` positions;
  // `toValue` and `toPosition` map between the two.
  function sliderAndNumber(parent, label, name, options) {
    const number = element('input', { type: 'number', name, step: 'any' });
    row(parent, label, number);
    const slider = element('input', {
      type: 'range', min: 0, max: options.steps, step: 1, name: `${name}-slider`, 'aria-label': `${label} slider`,
    });
    parent.append(element('div', { class: 'row slider' }, [slider]));
    const pair = {
      slider, number,
      set(value) {
        number.value = options.format(value);
        slider.value = String(options.toPosition(value));
      },
    };
    slider.addEventListener('input', () => {
      const value = options.toValue(Number(slider.value));
      number.value = options.format(value);
      options.changed(value);
    });
    number.addEventListener('change', () => {
      const value = Number(number.value);
      if (number.value.trim() === '' || !Number.isFinite(value)) return;
      slider.value = String(options.toPosition(value));
      options.changed(value);
    });
    return pair;
  }

  const levelSteps = 1000;
  // Slider positions of a level of the current field: linear, or by the
  // logarithm for a positive field when the switch is on.
  function levelScale() {
    const f = field();
    const logarithmic = levels().logScale && f.min > 0;
    const from = logarithmic ? Math.log(f.min) : f.min;
    const to = logarithmic ? Math.log(f.max) : f.max;
    const span = to - from || 1;
    return {
      toValue(position) {
        if (position <= 0) return f.min;
        if (position >= levelSteps) return f.max;
        const x = from + (span * position) / levelSteps;
        return Number((logarithmic ? Math.exp(x) : x).toPrecision(4));
      },
      toPosition(value) {
        const x = logarithmic ? Math.log(Math.max(value, f.min)) : value;
        return Math.min(levelSteps, Math.max(0, Math.round(((x - from) / span) * levelSteps)));
      },
    };
  }

  if (explore.fields.length > 1) {
    const set = group('Field');
    const fieldSelect = row(set, 'Field', element('select', { name: 'field' }));
    explore.fields.forEach((f, n) => fieldSelect.append(element('option', { value: n, text: f.keyword })));
    fieldSelect.addEventListener('change', () => actions.switchField(Number(fieldSelect.value)));
  }

  const surfaceSet = group('Surfaces');
  const countPair = sliderAndNumber(surfaceSet, 'Number of surfaces', 'count', {
    steps: 20,
    toValue: (position) => Math.max(1, position),
    toPosition: (value) => Math.min(20, Math.max(1, value)),
    format: (value) => String(value),
    changed(value) {
      const count = Math.round(value);
      if (count < 1) return;
      levels().count = count;
      actions.cut();
    },
  });
  countPair.slider.min = 1;
  const lowestPair = sliderAndNumber(surfaceSet, 'Lowest level', 'isomin', {
    steps: levelSteps,
    toValue: (position) => levelScale().toValue(position),
    toPosition: (value) => levelScale().toPosition(value),
    format: commandNumber,
    changed(value) { levels().isomin = value; actions.cut(); },
  });
  const highestPair = sliderAndNumber(surfaceSet, 'Highest level', 'isomax', {
    steps: levelSteps,
    toValue: (position) => levelScale().toValue(position),
    toPosition: (value) => levelScale().toPosition(value),
    format: commandNumber,
    changed(value) { levels().isomax = value; actions.cut(); },
  });
  const logSwitch = row(surfaceSet, 'Logarithmic level sliders', element('input', { type: 'checkbox', name: 'log-scale' }));
  logSwitch.addEventListener('change', () => {
    levels().logScale = logSwitch.checked;
    lowestPair.set(levels().isomin);
    highestPair.set(levels().isomax);
  });
  const opacityPair = sliderAndNumber(surfaceSet, 'Opacity', 'opacity', {
    steps: 100,
    toValue: (position) => position / 100,
    toPosition: (value) => Math.round(Math.min(1, Math.max(0, value)) * 100),
    format: commandNumber,
    changed(value) { state.opacity = value; actions.draw(); },
  });
  const capsSwitch = row(surfaceSet, 'Caps', element('input', { type: 'checkbox', name: 'caps' }));
  capsSwitch.checked = true;
  capsSwitch.addEventListener('change', () => { state.caps = capsSwitch.checked; actions.draw(); });

  const sectionSet = group('Section');
  const sectionAxis = row(sectionSet, 'Section plane', element('select', { name: 'section' }));
  for (const [value, text] of [['none', 'none'], ['z', 'z layer'], ['x', 'x column'], ['y', 'y row']]) {
    sectionAxis.append(element('option', { value, text }));
  }
  const sectionLength = (axis) => (axis === 'x' ? grid.nptx : axis === 'y' ? grid.npty : grid.layers);
  const sectionPair = sliderAndNumber(sectionSet, 'Section index', 'section-index', {
    steps: 1,
    toValue: (position) => position,
    toPosition: (value) => value,
    format: (value) => String(value),
    changed(value) {
      const index = Math.round(value);
      if (index < 0 || index >= sectionLength(state.section.axis)) return;
      state.section.index = index;
      actions.drawSection({ moved: true });
    },
  });
  function showSectionControls() {
    const axis = state.section.axis;
    const last = axis === 'none' ? 0 : sectionLength(axis) - 1;
    for (const control of [sectionPair.slider, sectionPair.number]) {
      control.disabled = axis === 'none';
      control.max = last;
      control.min = 0;
    }
    sectionPair.slider.step = 1;
    sectionPair.number.step = 1;
    state.section.index = Math.min(state.section.index, last);
    sectionPair.set(state.section.index);
  }
  sectionAxis.addEventListener('change', () => {
    state.section.axis = sectionAxis.value;
    showSectionControls();
    actions.drawSection();
  });
  const pointerValue = element('output', { id: 'pointer-value', 'aria-live': 'polite' });
  sectionSet.append(element('div', { class: 'row' }, [element('span', { text: 'Under the pointer: ' }), pointerValue]));

  if (explore.overlays.length > 0) {
    const set = group('Overlays');
    explore.overlays.forEach((overlay, n) => {
      const box = row(set, overlay.label, element('input', { type: 'checkbox', name: overlay.option.replace(/^--/, '') }));
      box.checked = true;
      box.addEventListener('change', () => { state.overlays[n] = box.checked; actions.draw(); });
    });
  }

  const commandSet = group('Command');
  const copyButton = element('button', { type: 'button', id: 'copy-command', text: 'Copy command' });
  commandSet.append(copyButton);
  const commandText = row(commandSet, 'The command of this picture',
    element('textarea', { id: 'command-text', readonly: '', rows: 6 }));
  const statusLine = element('output', { id: 'status', 'aria-live': 'polite' });
  copyButton.addEventListener('click', async () => {
    commandText.value = actions.commandLine();
    commandText.select();
    try {
      await navigator.clipboard.writeText(commandText.value);
      statusLine.value = 'Command copied.';
    } catch {
      statusLine.value = 'Select the command and copy it.';
    }
  });
  panel.append(element('div', { class: 'row' }, [statusLine]));

  // The controls of the surfaces show the levels of the field of now.
  function showLevels() {
    countPair.set(levels().count);
    logSwitch.disabled = !(field().min > 0);
    logSwitch.checked = levels().logScale && field().min > 0;
    lowestPair.set(levels().isomin);
    highestPair.set(levels().isomax);
  }
  showLevels();
  opacityPair.set(state.opacity);
  sectionAxis.value = state.section.axis;
  showSectionControls();

  return {
    showLevels,
    // What the page says of its work, and the value under the pointer.
    status: (text) => { statusLine.value = text; },
    pointerValue: (text) => { pointerValue.value = text; },
  };
};
